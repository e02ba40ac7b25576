#pragma once

// One MSI package of the installation files, answered from a copy of its
// tables: product data, features, the files of features, media, upgrades,
// restricted products and properties. Iterators are owned by the caller;
// those of GetComponents must not outlive the package.

#include <memory>
#include <set>
#include <string>

#include "core/strings/version.h"
#include "core/installer/iterator.h"
#include "msi/package/package_records.h"

namespace EnterpriseInstaller::Msi {

class Package {
 public:
  Package() = default;
  Package(const Package&) = delete;
  Package& operator=(const Package&) = delete;
  virtual ~Package() = default;

  virtual std::wstring GetProductCode() = 0;
  virtual std::wstring GetName() = 0;
  virtual std::wstring GetProductLanguage() = 0;
  virtual Common::Version GetProductVersion() = 0;
  // The "md5" row of the wizard data, each character's low byte.
  virtual std::string GetWizardDataMd5() = 0;
  virtual bool HasFeature(const std::wstring& feature) = 0;
  // Fails when the Feature table lacks the feature.
  virtual Feature GetFeature(const std::wstring& feature) = 0;
  virtual std::unique_ptr<Iterator<Feature>> GetFeatures() = 0;
  virtual std::unique_ptr<Iterator<MajorUpgrade>> GetMajorUpgrades() = 0;
  virtual std::unique_ptr<Iterator<RestrictedProduct>> GetRestrictedProducts() = 0;
  // The distinct files of the components of the features, by file name.
  virtual std::unique_ptr<Iterator<Component>> GetComponents(const std::set<std::wstring>& features) = 0;
  virtual bool IsModuleComponent(const std::string& componentId) = 0;
  virtual std::wstring GetParentDirectory(const std::wstring& directory) = 0;
  // In LastSequence order.
  virtual std::unique_ptr<Iterator<Media>> GetMedia() = 0;
  virtual Media GetMediaFor(const Component& component) = 0;
  // The distinct media holding files of the feature, by cabinet name.
  virtual std::unique_ptr<Iterator<Media>> GetMediaForFeature(const std::wstring& feature) = 0;
  virtual bool HasProperty(const std::wstring& property) = 0;
  virtual std::wstring GetPropertyValue(const std::wstring& property) = 0;
  virtual std::wstring GetUpgradeCode() = 0;
};

}  // namespace EnterpriseInstaller::Msi
