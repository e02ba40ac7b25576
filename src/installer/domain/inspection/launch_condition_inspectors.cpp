/*
 * Tests the system and the user for the conditions an installation needs, and reports an unmet one
 * as an error message. The inspectors keep no state and do not depend on each other. They differ
 * when a check cannot be completed: the Windows Installer version check throws, while the service
 * check reports a warning.
 */
#include "installer/domain/inspection/launch_condition_inspectors.h"

#include <string>
#include <vector>

#include "core/error/error.h"
#include "core/i18n/catalog.h"
#include "core/process/windows_service.h"
#include "core/security/accounts_token.h"
#include "core/strings/version.h"
#include "core/system/windows_version.h"
#include "platform/files/file_version.h"
#include "platform/files/path_system.h"

namespace EnterpriseInstaller {
namespace {

void Report(MessageConsumer& consumer, std::int32_t code, Common::MessageKey key) {
  consumer.Consume(Message{code, Common::GetLocalizedString(key)});
}

[[noreturn]] void ThrowMsiVersionUnavailable(std::uint32_t windowsError) {
  throw Common::Error(COMMON_ERROR_LOCATION, kMsiVersionUnavailableCode,
                      Common::GetLocalizedString(Common::Msg::WindowsInstallerVersionUnavailable))
      .AddWindowsError(windowsError);
}

std::wstring MsiDllPath() {
  std::vector<wchar_t> buffer(261);
  std::uint32_t length = Platform::GetSystemDirectoryW(buffer.data(), static_cast<std::uint32_t>(buffer.size()));
  // On success the call returns the length without the terminating null, but for a buffer that is
  // too small it returns the needed size including it. For a path of 300 characters the first call
  // returns 301, the buffer grows to 301, and the second call returns 300.
  if (length > buffer.size()) {
    buffer.resize(length);
    length = Platform::GetSystemDirectoryW(buffer.data(), static_cast<std::uint32_t>(buffer.size()));
  }
  // Zero means that the call failed; a length that still reaches the buffer size means that the
  // path did not fit, so the buffer is not used.
  if (length == 0 || length >= buffer.size()) ThrowMsiVersionUnavailable(Platform::GetLastError());
  std::wstring path(buffer.data(), length);
  // Length 0 has been ruled out above, so back() has a character to read.
  if (path.back() != L'\\') path += L'\\';
  return path + L"msi.dll";
}

}  // namespace

void SystemVersionInspector::Examine(MessageConsumer& consumer) {
  if (WindowsDiscovering::IsVersionLess({5, 1, 3, 0}))
    Report(consumer, kMessageError, Common::Msg::UnsupportedWindowsVersion);
}

void CheckBitnessInspector::Examine(MessageConsumer&) {
  // This program is built for 64-bit Windows only, so it never runs under WOW64.
  static_assert(sizeof(void*) == 8, "the bitness check assumes a 64-bit setup program");
}

void AdminPermissionsInspector::Examine(MessageConsumer& consumer) {
  if (!Windows::IsUserAdmin()) Report(consumer, kMessageError, Common::Msg::OnlyAdministratorsCanInstall);
}

void MsiVersionInspector::Examine(MessageConsumer& consumer) {
  const std::wstring path = MsiDllPath();
  std::vector<wchar_t> version(261);
  // Goes in as the buffer's capacity and comes back as the length of the version text.
  std::uint32_t size = static_cast<std::uint32_t>(version.size());
  // The function returns its Windows error code directly, so GetLastError is not asked here.
  if (const std::uint32_t result = Platform::MsiGetFileVersion(path.c_str(), version.data(), &size); result != 0)
    ThrowMsiVersionUnavailable(result);
  const Common::Version found = Common::Version::FromWideString(std::wstring(version.data(), size));
  // Version 3.1 itself passes; 3.0 compares lower and is reported.
  if (found.Compare(Common::Version::FromNumbers(3, 1, 0, 0)) < 0)
    Report(consumer, kMessageError, Common::Msg::WindowsInstallerTooOld);
}

void ConcurrentInstallationInspector::Examine(MessageConsumer& consumer) {
  // Kept outside the try block so that the final Report is outside it too: an error raised by the
  // consumer there is not taken for a failed service query.
  bool busy = false;
  try {
    ServiceSupp::WindowsService service(L"msiserver");
    // CanStop is asked only about a service that is not stopped; one that is idle but can be
    // stopped does not count as busy.
    busy = !service.IsStopped() && !service.CanStop();
  } catch (const Common::Error&) {
    Report(consumer, kMessageWarning, Common::Msg::ConcurrentInstallationCheckFailed);
    return;
  }
  if (busy) Report(consumer, kMessageError, Common::Msg::AnotherInstallationInProgress);
}

}  // namespace EnterpriseInstaller
