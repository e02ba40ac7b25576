/*
 * Turns a registration address into a command line and stores it in the machine-wide RunOnce key.
 * The address goes through UTF-8 conversion and a character check before it is put into the line,
 * and an empty line is the sign of a refusal. Scheduling stops at that sign, so a refused address
 * leaves the registry untouched.
 */
#include "ui/wizard/pages/deferred_registration.h"

#include "core/error/error.h"
#include "core/registry/registry_functions.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "installer/framework/reboot/reboot.h"
#include "logging/record/log.h"
#include "platform/registry/registry.h"

namespace OrvaInstaller {

namespace {

constexpr wchar_t kMachineRunOnceKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

bool IsPlainAddress(const std::wstring& address) {
  if (address.empty()) return false;
  for (wchar_t c : address) {
    if (c <= L' ' || c == 0x7F) return false;
    if (std::wstring_view(L"\"&|<>^%!()`").find(c) != std::wstring_view::npos) return false;
  }
  return true;
}

void LogScheduleFailure(const Common::Error& error) {
  const std::string text = error.GetFullTextUtf8();
  Logging::LogText(nullptr, 2, text.c_str(), static_cast<std::uint32_t>(text.size()));
}

}  // namespace

std::wstring MakeDeferredRegistrationCommand(const std::wstring& programPath, const std::string& addressUtf8) {
  std::wstring address;
  if (!Common::Utf8ToWide(address, addressUtf8.c_str(), static_cast<std::ptrdiff_t>(addressUtf8.size())) ||
      !IsPlainAddress(address)) {
    return {};
  }
  // The empty pair of quotes is the window title for start, which would otherwise take the quoted
  // program path as the title.
  return Common::Format(
      std::wstring(L"cmd /c \"start \"\" \"{0}\" --register-only --registration=device-flow --reg-address={1}\""),
      programPath, address);
}

// An error can come back from the registry write or be thrown as Common::Error on the way; both
// end in the log and in false. Other exception types pass on to the caller.
bool ScheduleDeferredRegistration(const std::string& addressUtf8) {
  try {
    const std::wstring command = MakeDeferredRegistrationCommand(EnterpriseInstaller::GetOwnProgramPath(), addressUtf8);
    if (command.empty()) {
      Logging::LogMessage(nullptr, "The registration address cannot be passed safely on a command line.");
      return false;
    }
    const Common::Error error = Common::RegistryWriteValue(Platform::HKEY_LOCAL_MACHINE, kMachineRunOnceKey,
                                                           kDeferredRegistrationValue, Common::RegValueData(command));
    if (!error.IsSet()) return true;
    LogScheduleFailure(error);
  } catch (const Common::Error& error) {
    LogScheduleFailure(error);
  }
  return false;
}

}  // namespace OrvaInstaller
