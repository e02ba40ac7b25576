/*
 * Reads one debug value and folds both ways of failing, an error result and an exception, into an
 * empty string, so callers need only compare the text.
 */
#include "installer/domain/trust/debug_registry.h"

#include "core/registry/registry_functions.h"
#include "core/strings/text_conversion.h"
#include "platform/registry/registry.h"

namespace EnterpriseInstaller {

std::wstring ReadDebugRegistryValue(const std::string& name) {
  try {
    std::wstring value;
    const Common::Error error = Common::RegistryReadValue(
        Platform::HKEY_LOCAL_MACHINE, L"SOFTWARE\\Quorbel\\Installer\\Debug", Common::Utf8ToWString(name), value);
    return error.IsSet() ? std::wstring() : value;
  } catch (...) {
    return {};
  }
}

}  // namespace EnterpriseInstaller
