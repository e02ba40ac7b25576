/*
 * Answers each request with one log line and a refusal, without opening a window or using the
 * parent.
 */
#include "ui/wizard/accounts/logged_directory_picker.h"

#include <cstdio>

#include "logging/record/log.h"

namespace OrvaInstaller {

bool LoggedDirectoryPicker::Invoke(Platform::HWND, const EnterpriseInstaller::DirectoryPickerRequest& request,
                                   std::vector<EnterpriseInstaller::DirectoryPickerItem>&) {
  char text[200];
  // snprintf stops at the buffer's size, so a text over 199 characters would be cut, never
  // overrun.
  std::snprintf(text, sizeof text,
                "Directory object picker requested (scopes 0x%X, scope flags 0x%X, filters 0x%X/0x%X, %s); "
                "this system has none, nothing was picked",
                static_cast<unsigned>(request.scopeTypes), static_cast<unsigned>(request.scopeFlags),
                static_cast<unsigned>(request.uplevelFilter), static_cast<unsigned>(request.downlevelFilter),
                request.multipleSelection ? "several objects" : "one object");
  Logging::LogMessage(nullptr, text);
  // False with the caller's vector untouched, so nothing counts as picked.
  return false;
}

}  // namespace OrvaInstaller
