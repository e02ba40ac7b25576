/*
 * Builds the names and paths used for the installer's logs from the system's folders and the
 * clock. Failures to reach the application data folder are wrapped in one installation error, with
 * the underlying error as its cause.
 */
#include "installer/framework/system/install_log_dir.h"

#include <cstdio>
#include <memory>

#include "core/error/error.h"
#include "core/i18n/catalog.h"
#include "core/time/date_time.h"
#include "files/paths/file_system_root.h"
#include "installer/domain/text/installer_paths.h"
#include "platform/files/path_system.h"

namespace EnterpriseInstaller {
namespace {

[[noreturn]] void ThrowInstallationError(const Common::Error& cause) {
  Common::Error error(COMMON_ERROR_LOCATION, kInstallationErrorCode,
                      Common::GetLocalizedString(Common::Msg::InstallationError));
  error.SetCause(cause);
  throw error;
}

// ZeroFilled(7, 2) gives "07"; the width is a minimum, so longer numbers are not cut.
std::wstring ZeroFilled(int value, int width) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%0*d", width, value);
  return std::wstring(digits, digits + std::char_traits<char>::length(digits));
}

}  // namespace

std::wstring GetInstallLogDir() {
  const std::unique_ptr<rio_dir> root = CreateFileSystemRoot();
  // There is no object to ask for an error yet, so the cause is an empty one.
  if (!root) ThrowInstallationError(Common::Error());
  const std::unique_ptr<rio_dir> appData(root->OpenSpecialDir(SpecialDir::kCommonAppData));
  if (!appData) ThrowInstallationError(root->TakeLastError());
  // Opening can also fail with an object returned, which then carries the error itself.
  if (appData->HasError()) ThrowInstallationError(appData->TakeLastError());
  const std::wstring company = CombinePath(appData->GetSystemPath(),
                                           Common::GetLocalizedString(Common::Msg::CompanyFolderName));
  return CombinePath(company, L"InstallationLogs");
}

std::wstring GetTimestampText(std::wstring_view separator) {
  const Common::DateTime now = Common::DateTime::Now();
  const Platform::TimeFields& f = now.Fields();
  // tm_year counts from 1900 and tm_mon from 0: 124, 2 and 5 give "2024-03-05".
  std::wstring text = ZeroFilled(f.tm_year + 1900, 4);
  for (const int field : {f.tm_mon + 1, f.tm_mday, f.tm_hour, f.tm_min, f.tm_sec}) {
    text += separator;
    text += ZeroFilled(field, 2);
  }
  return text;
}

std::wstring GetModuleFilePath() {
  // Room for 260 characters and the terminator; the zeroed buffer yields an empty path if nothing
  // is written.
  wchar_t buffer[261] = {};
  Platform::GetModuleFileNameW(nullptr, buffer, 261);
  return buffer;
}

}  // namespace EnterpriseInstaller
