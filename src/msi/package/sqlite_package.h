/*
 * Declares the package interface's implementation on top of a query factory. Since no results are
 * cached, repeated calls cost repeated queries, and a caller that needs a value often should keep
 * it.
 */
#pragma once

#include <memory>
#include <string>

#include "msi/package/package.h"
#include "msi/simple_db/simple_db.h"

namespace EnterpriseInstaller::Msi {

// A package read from its SQLite copy (opened read-only by the maker). It
// keeps nothing but the name and the factory: every call queries anew.
class SqlitePackage : public Package {
 public:
  SqlitePackage(std::wstring name, std::shared_ptr<SimpleDB::QueriesFactory> factory);

  std::wstring GetProductCode() override;
  std::wstring GetName() override;
  std::wstring GetProductLanguage() override;
  Common::Version GetProductVersion() override;
  std::string GetWizardDataMd5() override;
  bool HasFeature(const std::wstring& feature) override;
  // Throws for an unknown feature, whereas HasFeature returns false.
  Feature GetFeature(const std::wstring& feature) override;
  std::unique_ptr<Iterator<Feature>> GetFeatures() override;
  std::unique_ptr<Iterator<MajorUpgrade>> GetMajorUpgrades() override;
  std::unique_ptr<Iterator<RestrictedProduct>> GetRestrictedProducts() override;
  // Creating each component may query the Directory table, and the iterator refers back to this
  // object, which must therefore outlive it.
  std::unique_ptr<Iterator<Component>> GetComponents(const std::set<std::wstring>& features) override;
  bool IsModuleComponent(const std::string& componentId) override;
  std::wstring GetParentDirectory(const std::wstring& directory) override;
  std::unique_ptr<Iterator<Media>> GetMedia() override;
  // Throws when no medium's range covers the component's sequence.
  Media GetMediaFor(const Component& component) override;
  std::unique_ptr<Iterator<Media>> GetMediaForFeature(const std::wstring& feature) override;
  bool HasProperty(const std::wstring& property) override;
  std::wstring GetPropertyValue(const std::wstring& property) override;
  std::wstring GetUpgradeCode() override;

 private:
  // These three only build queries; the callers open the cursors and decide whether a missing row
  // is an error.
  std::unique_ptr<SimpleDB::Query> PropertyQuery(const std::wstring& property);
  std::unique_ptr<SimpleDB::Query> FeatureQuery(const std::wstring& feature);
  std::unique_ptr<SimpleDB::Query> MediaQuery();

  std::wstring name_;
  // Shared ownership keeps the factory alive for as long as the package exists.
  std::shared_ptr<SimpleDB::QueriesFactory> factory_;
};

}  // namespace EnterpriseInstaller::Msi
