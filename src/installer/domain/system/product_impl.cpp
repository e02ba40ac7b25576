/*
 * Reads one product's details from the Windows Installer when they are first needed and keeps them
 * in the object. Text properties and the version use their empty value as the mark for "not asked
 * yet", the feature table a null pointer. The caches are filled without a lock.
 */
#include "installer/domain/system/product_impl.h"

#include <utility>

#include "core/installer/internal_error.h"

namespace EnterpriseInstaller::System {

namespace {
constexpr MsiApi::INSTALLSTATE kInstalledLocally = 3;
}  // namespace

ProductImpl::ProductImpl(std::shared_ptr<MsiApi::Product> api, std::wstring code)
    : api_(std::move(api)), code_(std::move(code)) {
  if (!api_) throw MakeInternalError(COMMON_ERROR_LOCATION);
}

std::wstring ProductImpl::GetCode() { return code_; }

std::wstring ProductImpl::GetName() { return Info(name_, L"InstalledProductName"); }

std::wstring ProductImpl::GetLocalPackage() { return Info(localPackage_, L"LocalPackage"); }

bool ProductImpl::IsMsiProduct() { return true; }

std::wstring ProductImpl::GetLanguage() { return Info(language_, L"Language"); }

Common::Version ProductImpl::GetVersion() {
  // A default version means "not fetched"; a product whose version really equals it is asked again
  // at each call.
  if (version_.Compare(Common::Version()) == 0) {
    version_ = Common::Version::FromWideString(api_->GetInfo(code_, L"VersionString"));
  }
  return version_;
}

bool ProductImpl::HasFeature(const std::wstring& feature) { return Features().count(feature) != 0; }

// A feature the product does not know is looked up with find, so it answers false and adds no
// entry to the table.
bool ProductImpl::IsFeatureInstalled(const std::wstring& feature) {
  const MsiApi::FeatureStates& features = Features();
  auto found = features.find(feature);
  return found != features.end() && found->second == kInstalledLocally;
}

// The cache argument is the member that belongs to the property; passing the wrong one would mix
// up two properties.
std::wstring ProductImpl::Info(std::wstring& cache, const wchar_t* property) {
  if (cache.empty()) cache = api_->GetInfo(code_, property);
  return cache;
}

const MsiApi::FeatureStates& ProductImpl::Features() {
  // Fetched once and never refreshed; a failure leaves it absent for a retry.
  if (!features_) {
    features_ = api_->GetFeatureStates(code_);
    // A null answer becomes an empty table that counts as fetched, so the product then has no
    // features and is not asked again.
    if (!features_) features_ = std::make_unique<MsiApi::FeatureStates>();
  }
  return *features_;
}

}  // namespace EnterpriseInstaller::System
