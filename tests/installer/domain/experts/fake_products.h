/*
 * Lets the expert tests describe a machine and its packages in memory. A test builds packages and
 * hands them to Repository, which files each under its own name, then fills the table of a
 * FakeMapping or installs products into a FakeMachine. The experts query these through the
 * production interfaces, while the test keeps its shared pointers and afterwards reads what was
 * recorded. A package raises an internal error for a question it has no answer to, and ErrorCodeOf
 * turns a raised error into a number that a test can compare.
 */
#pragma once

// Products, machines, packages and mappings of the tests of the experts:
// each answers from plain fields and counts what it is asked.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "installer/domain/filters/iterators.h"
#include "installer/domain/mappings/feature_to_product_mapping.h"
#include "installer/domain/system/product_filters.h"
#include "core/installer/internal_error.h"
#include "msi/package/package_repository.h"

namespace ExpertsTest {

using EnterpriseInstaller::MakeInternalError;
namespace Msi = EnterpriseInstaller::Msi;
namespace System = EnterpriseInstaller::System;

inline Common::Version V(const char* text) { return Common::Version::FromString(text); }

class FakeProduct : public System::Product {
 public:
  // The feature map carries two facts: a key means the product knows the feature, and its value
  // tells whether it is installed. With {A: false}, HasFeature(A) is true and
  // IsFeatureInstalled(A) is false; for a feature not in the map both are false.
  FakeProduct(std::wstring code, const char* version, std::map<std::wstring, bool> features)
      : code_(std::move(code)), version_(V(version)), features_(std::move(features)) {}

  std::wstring GetCode() override { return code_; }
  std::wstring GetName() override { return L"Fake " + code_; }
  std::wstring GetLocalPackage() override { return L""; }
  bool IsMsiProduct() override { return true; }
  std::wstring GetLanguage() override { return L"1033"; }
  Common::Version GetVersion() override { return version_; }
  bool HasFeature(const std::wstring& feature) override { return features_.count(feature) != 0; }
  bool IsFeatureInstalled(const std::wstring& feature) override {
    // Looks the feature up with find, because operator[] would add an unknown feature and
    // HasFeature would answer true for it from then on.
    auto found = features_.find(feature);
    return found != features_.end() && found->second;
  }

 private:
  std::wstring code_;
  Common::Version version_;
  std::map<std::wstring, bool> features_;  // feature -> installed
};

// Installed products by code, each with its upgrade code.
class FakeMachine : public System::Machine {
 public:
  // Entries are appended without a check for duplicates. If a code is installed twice, GetProduct
  // answers with the first entry, while GetRelatedProducts lists both. The product must not be
  // null, since the lookups by code dereference it.
  void Install(const std::wstring& upgradeCode, std::shared_ptr<FakeProduct> product) {
    products_.emplace_back(upgradeCode, std::move(product));
  }

  // Scans in order of installation and compares codes exactly, including case. Each call returns a
  // new Alias over the same product, and an unknown code raises instead of giving null, so a
  // caller that is unsure asks IsProductInstalled first.
  std::unique_ptr<System::Product> GetProduct(const std::wstring& code) override {
    for (const auto& [upgrade, product] : products_) {
      if (product->GetCode() == code) return std::make_unique<Alias>(product);
    }
    throw MakeInternalError(COMMON_ERROR_LOCATION, L"no product " + code);
  }
  bool IsProductInstalled(const std::wstring& code) override {
    for (const auto& entry : products_) {
      if (entry.second->GetCode() == code) return true;
    }
    return false;
  }
  System::ProductIteratorPtr GetRelatedProducts(const std::wstring& upgradeCode,
                                                System::ProductFilterPtr filter) override {
    // The matches are collected into a vector of their own, so a later Install does not disturb an
    // iterator already handed out. The elements are the shared products themselves; no Alias is
    // needed here.
    auto related = std::make_shared<std::vector<System::ProductPtr>>();
    for (const auto& [upgrade, product] : products_) {
      if (upgrade == upgradeCode) related->push_back(product);
    }
    auto all = std::make_shared<EnterpriseInstaller::StlContainerIterator<std::vector<System::ProductPtr>>>(related);
    return std::make_unique<EnterpriseInstaller::FilteredIterator<System::ProductPtr>>(
        all, System::AcceptAllIfNull(std::move(filter)));
  }
  System::ProductIteratorPtr GetInstalledProducts(System::ProductFilterPtr filter) override {
    return GetRelatedProducts(L"", std::move(filter));
  }

 private:
  // The machine hands out owned objects; these speak for a shared one.
  class Alias : public System::Product {
   public:
    explicit Alias(std::shared_ptr<FakeProduct> product) : product_(std::move(product)) {}
    std::wstring GetCode() override { return product_->GetCode(); }
    std::wstring GetName() override { return product_->GetName(); }
    std::wstring GetLocalPackage() override { return product_->GetLocalPackage(); }
    bool IsMsiProduct() override { return true; }
    std::wstring GetLanguage() override { return product_->GetLanguage(); }
    Common::Version GetVersion() override { return product_->GetVersion(); }
    bool HasFeature(const std::wstring& feature) override { return product_->HasFeature(feature); }
    bool IsFeatureInstalled(const std::wstring& feature) override { return product_->IsFeatureInstalled(feature); }

   private:
    // Shared ownership keeps the product alive for as long as a caller holds the Alias, even after
    // the machine is gone.
    std::shared_ptr<FakeProduct> product_;
  };

  std::vector<std::pair<std::wstring, std::shared_ptr<FakeProduct>>> products_;
};

// A package with a product code, a version, features and upgrade rows; what
// the experts do not ask is an internal error.
class FakePackage : public Msi::Package {
 public:
  FakePackage(std::wstring name, std::wstring code, const char* version, std::vector<std::wstring> features,
              std::vector<Msi::MajorUpgrade> upgrades = {})
      : name_(std::move(name)), code_(std::move(code)), version_(V(version)), features_(std::move(features)),
        upgrades_(std::move(upgrades)) {}

  // Counts calls of GetProductVersion and nothing else. It is public so that a test holding the
  // package can see how often the version was read.
  int versionQueries = 0;
  // The media rows of each feature, as GetMediaForFeature hands them out.
  std::map<std::wstring, std::vector<Msi::Media>> media;

  std::wstring GetProductCode() override { return code_; }
  std::wstring GetName() override { return name_; }
  std::wstring GetProductLanguage() override { return L"1033"; }
  Common::Version GetProductVersion() override {
    ++versionQueries;
    return version_;
  }
  std::string GetWizardDataMd5() override { throw Unexpected(); }
  bool HasFeature(const std::wstring& feature) override {
    for (const auto& own : features_) {
      if (own == feature) return true;
    }
    return false;
  }
  Msi::Feature GetFeature(const std::wstring& feature) override {
    // Raises for a feature that was not passed to the constructor, so a test must list each
    // feature whose row will be requested.
    if (!HasFeature(feature)) throw MakeInternalError(COMMON_ERROR_LOCATION, L"GetFeature for " + feature + L" is failed");
    return Msi::Feature{feature, feature, 1};
  }
  std::unique_ptr<EnterpriseInstaller::Iterator<Msi::Feature>> GetFeatures() override {
    // The rows are built anew for each call and owned through the shared pointer, so iterators do
    // not share a position and do not refer to the package's fields.
    auto rows = std::make_shared<std::vector<Msi::Feature>>();
    for (const auto& feature : features_) rows->push_back(Msi::Feature{feature, feature, 1});
    return std::make_unique<EnterpriseInstaller::StlContainerIterator<std::vector<Msi::Feature>>>(rows);
  }
  std::unique_ptr<EnterpriseInstaller::Iterator<Msi::MajorUpgrade>> GetMajorUpgrades() override {
    // Copies the rows, which keeps the iterator independent of the package's own list.
    auto rows = std::make_shared<std::vector<Msi::MajorUpgrade>>(upgrades_);
    return std::make_unique<EnterpriseInstaller::StlContainerIterator<std::vector<Msi::MajorUpgrade>>>(rows);
  }
  std::unique_ptr<EnterpriseInstaller::Iterator<Msi::RestrictedProduct>> GetRestrictedProducts() override {
    throw Unexpected();
  }
  std::unique_ptr<EnterpriseInstaller::Iterator<Msi::Component>> GetComponents(const std::set<std::wstring>&) override {
    throw Unexpected();
  }
  bool IsModuleComponent(const std::string&) override { throw Unexpected(); }
  std::wstring GetParentDirectory(const std::wstring&) override { throw Unexpected(); }
  std::unique_ptr<EnterpriseInstaller::Iterator<Msi::Media>> GetMedia() override { throw Unexpected(); }
  Msi::Media GetMediaFor(const Msi::Component&) override { throw Unexpected(); }
  std::unique_ptr<EnterpriseInstaller::Iterator<Msi::Media>> GetMediaForFeature(const std::wstring& feature) override {
    // Indexing the map means that a feature without media rows yields an empty iterator, not an
    // error. Unlike GetFeature, this does not check that the package has the feature; the lookup
    // also leaves an empty entry in the public map.
    auto rows = std::make_shared<std::vector<Msi::Media>>(media[feature]);
    return std::make_unique<EnterpriseInstaller::StlContainerIterator<std::vector<Msi::Media>>>(rows);
  }
  bool HasProperty(const std::wstring&) override { throw Unexpected(); }
  std::wstring GetPropertyValue(const std::wstring&) override { throw Unexpected(); }
  std::wstring GetUpgradeCode() override { throw Unexpected(); }

 private:
  // Returns the error for the caller to throw. With the throw written in the override itself, the
  // compiler sees that a method with a return type needs no return statement.
  static Common::Error Unexpected() { return MakeInternalError(COMMON_ERROR_LOCATION, L"not expected"); }

  std::wstring name_;
  std::wstring code_;
  Common::Version version_;
  std::vector<std::wstring> features_;
  std::vector<Msi::MajorUpgrade> upgrades_;
};

// An upgrade row for versions from `min` (included) up to `max` (excluded).
inline Msi::MajorUpgrade UpgradeRow(const std::wstring& upgradeCode, const char* min, const char* max) {
  Msi::MajorUpgrade row;
  // Only the lower bound is flagged as inclusive, so the upper one stays exclusive: with "1.0.0"
  // and "2.0.0", version 1.0.0 falls inside the row and 2.0.0 does not.
  row.attributes = Msi::kUpgradeMinInclusive;
  row.versionMin = V(min);
  row.versionMax = V(max);
  row.upgradeCode = upgradeCode;
  return row;
}

inline std::shared_ptr<Msi::PackageRepositoryImpl> Repository(
    std::initializer_list<std::shared_ptr<FakePackage>> packages) {
  auto repository = std::make_shared<Msi::PackageRepositoryImpl>();
  // The key is the package's own name, so the "msi.package" property of a unit has to be spelled
  // the same way for its package to be found.
  for (const auto& package : packages) repository->AddPackage(package->GetName(), package);
  return repository;
}

// Answers from a table of features; a feature listed under `failing` raises.
class FakeMapping : public EnterpriseInstaller::FeatureToProductMapping {
 public:
  std::map<std::wstring, System::ProductPtr> products;
  std::set<std::wstring> failing;
  std::vector<std::wstring> asked;

  System::ProductPtr GetProductOfFeature(const std::wstring& feature) override {
    // Recorded before anything can raise, so a question that fails is still listed. Repeated
    // questions are listed again, in the order they came.
    asked.push_back(feature);
    // Checked before the table, so a feature entered in both `failing` and `products` raises.
    if (failing.count(feature) != 0) throw MakeInternalError(COMMON_ERROR_LOCATION, L"mapping of " + feature);
    auto found = products.find(feature);
    // Null stands for a feature with no installed product; that is an ordinary answer and not a
    // failure.
    return found == products.end() ? nullptr : found->second;
  }
};

// The code of the error the action raises; 0 when it raises none.
inline std::uint32_t ErrorCodeOf(const std::function<void()>& action) {
  // Catches Common::Error alone. Any other exception passes through to the test framework and
  // fails the test there.
  try {
    action();
  } catch (const Common::Error& error) {
    return error.GetCode();
  }
  return 0;
}

}  // namespace ExpertsTest
