#pragma once

// The MSI packages of the installation files, found by package name or by a
// feature they declare. Filled once by its maker, then only read.

#include <map>
#include <memory>
#include <set>
#include <string>

#include "core/installer/iterator.h"
#include "msi/package/package.h"

namespace EnterpriseInstaller::Msi {

class PackageRepository {
 public:
  PackageRepository() = default;
  PackageRepository(const PackageRepository&) = delete;
  PackageRepository& operator=(const PackageRepository&) = delete;
  virtual ~PackageRepository() = default;

  // All packages in name order; the repository must outlive the iterator.
  virtual std::unique_ptr<Iterator<std::shared_ptr<Package>>> GetPackages() = 0;
  // These fail with the internal error (0x624E20) for an unknown name.
  virtual std::shared_ptr<Package> GetPackage(const std::wstring& name) = 0;
  virtual std::shared_ptr<Package> GetPackageByFeature(const std::wstring& feature) = 0;
  virtual Feature GetFeatureByName(const std::wstring& feature) = 0;
  // Hands the consumer every file of the features, package by package.
  virtual void ForEachComponent(const std::set<std::wstring>& features, Consumer<const Component&>& consumer) = 0;
  virtual void ForEachComponent(const std::wstring& feature, Consumer<const Component&>& consumer) = 0;
  // A name already present keeps its package; a feature already owned keeps
  // its owner.
  virtual void AddPackage(const std::wstring& name, std::shared_ptr<Package> package) = 0;
};

class PackageRepositoryImpl : public PackageRepository {
 public:
  std::unique_ptr<Iterator<std::shared_ptr<Package>>> GetPackages() override;
  std::shared_ptr<Package> GetPackage(const std::wstring& name) override;
  std::shared_ptr<Package> GetPackageByFeature(const std::wstring& feature) override;
  Feature GetFeatureByName(const std::wstring& feature) override;
  void ForEachComponent(const std::set<std::wstring>& features, Consumer<const Component&>& consumer) override;
  void ForEachComponent(const std::wstring& feature, Consumer<const Component&>& consumer) override;
  void AddPackage(const std::wstring& name, std::shared_ptr<Package> package) override;

 private:
  std::map<std::wstring, std::shared_ptr<Package>> packages_;
  std::map<std::wstring, std::wstring> featureOwners_;
};

}  // namespace EnterpriseInstaller::Msi
