#include "installer/domain/temporary/temporary_certificate_storage.h"

#include <cstdint>
#include <vector>

#include "core/i18n/resource_strings.h"
#include "core/strings/format.h"
#include "core/strings/number_parsing.h"
#include "core/strings/text_conversion.h"
#include "platform/files/path_system.h"

namespace EnterpriseInstaller {
namespace {

constexpr wchar_t kBundleName[] = L"cert_bundle.pem";

// TLS takes the path as UTF-8: a folder whose name does not survive the trip
// would not be found. (The core converters carry lone surrogates through, so
// here every name survives; the check stays for converters that do not.)
bool SurvivesUtf8(const std::wstring& path) {
  return Common::Utf8ToWString(Common::WideToUtf8String(path)) == path;
}

}  // namespace

std::wstring SystemDriveRoot() {
  std::vector<wchar_t> buffer(260);
  std::uint32_t length = Platform::GetSystemDirectoryW(buffer.data(), static_cast<std::uint32_t>(buffer.size()));
  if (length >= buffer.size()) {
    buffer.resize(length);
    length = Platform::GetSystemDirectoryW(buffer.data(), static_cast<std::uint32_t>(buffer.size()));
  }
  if (length < 3 || length >= buffer.size()) return L"C:\\";
  return std::wstring(buffer.data(), 3);
}

TemporaryCertificateStorage::TemporaryCertificateStorage(bool individual)
    : individual_(individual), resources_(std::make_unique<TemporaryResources>()) {
  if (!SurvivesUtf8(resources_->GetPath())) {
    resources_.reset();
    resources_ = std::make_unique<TemporaryResources>(SystemDriveRoot());
  }
  if (!individual_) {
    resources_->Extract(kBundleName);
    return;
  }
  std::uint32_t count = 0;
  if (const wchar_t* number = Common::FindStringResource("number_of_certificates")) {
    Common::WStrToULong(number, count);
  }
  for (std::uint32_t i = 1; i <= count; ++i) {
    const std::string key = Common::Format("certificate_{0}_name", i);
    resources_->Extract(Common::GetStringResource(key.c_str()));
  }
}

std::string TemporaryCertificateStorage::GetPath() const {
  const std::wstring folder = resources_->GetPath();
  return Common::WideToUtf8String(individual_ ? folder : folder + kBundleName);
}

}  // namespace EnterpriseInstaller
