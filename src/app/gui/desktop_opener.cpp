/*
 * Decides whether a request may go to the desktop's opener program and starts that program with
 * the target as its single argument. Only the request's file is looked at: it is tried as a web
 * address first, then as a Windows path that maps to an existing host folder.
 */
#include "app/gui/desktop_opener.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <system_error>

#include "core/strings/text_conversion.h"
#include "platform/files/drive_map.h"
#include "platform/process/process.h"

namespace OrvaInstaller {
namespace {

bool IsWebAddress(const std::wstring& text) {
  if (std::any_of(text.begin(), text.end(), [](wchar_t c) { return std::iswcntrl(c) || std::iswspace(c); })) {
    return false;
  }
  std::wstring lower(text.substr(0, 8));
  std::transform(lower.begin(), lower.end(), lower.begin(), [](wchar_t c) { return std::towlower(c); });
  return (lower.rfind(L"http://", 0) == 0 && text.size() > 7) || (lower.rfind(L"https://", 0) == 0 && text.size() > 8);
}

// The host folder of an existing folder of the machine; empty otherwise.
std::string ExistingFolder(const std::wstring& windowsPath) {
  std::string host;
  std::error_code error;
  // With the error code passed in, a folder that can't be examined counts as absent instead of
  // raising an exception.
  if (windowsPath.empty() || !Platform::WindowsPathToHost(windowsPath, host) ||
      !std::filesystem::is_directory(host, error)) {
    return {};
  }
  return host;
}

}  // namespace

bool DesktopOpener::Open(const Platform::ShellOpenRequest& request) {
  std::wstring target;
  if (IsWebAddress(request.file)) {
    target = request.file;
  } else if (const std::string folder = ExistingFolder(request.file); !folder.empty()) {
    target = Common::Utf8ToWString(folder);
  } else {
    return false;
  }
  Platform::ProcessStartup startup;
  startup.arguments = {program_, target};
  startup.input.source = Platform::StreamSource::Null;
  startup.output.source = Platform::StreamSource::Null;
  startup.error.source = Platform::StreamSource::Null;
  std::uint32_t processId = 0;
  const Platform::HANDLE process = Platform::CreateProcess(startup, processId);
  if (process == nullptr) return false;
  // Closing the handle only gives up the reference; the opener runs on. True thus means it was
  // started, not that it showed the target.
  Platform::CloseHandle(process);
  return true;
}

}  // namespace OrvaInstaller
