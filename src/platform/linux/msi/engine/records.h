#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

// Installed products as the machine records them: at the registry keys where
// Windows keeps them, plus the engine's own bookkeeping (feature states,
// installed files, folders made, install-time properties) under
// HKLM\SOFTWARE\Orva\Installer\Products\<ProductCode>. A record that
// cannot be read raises RecordsUnreadable (registry.h), never an answer of
// "not there".
namespace Platform::MsiEngine {

struct InstalledFeature {
  std::wstring name;
  std::wstring parent;
  bool local = false;
};

struct InstalledComponent {
  std::wstring id;       // the component's GUID
  std::wstring keyPath;  // Windows path of its key file, or its folder
};

struct InstalledProduct {
  std::wstring productCode;
  std::wstring upgradeCode;
  std::wstring packageCode;
  std::wstring productName;
  std::wstring version;
  std::wstring publisher;
  std::wstring language;      // decimal LCID
  std::wstring localPackage;  // Windows path of the cached package
  std::wstring installLocation;
  std::wstring installDate;                // YYYYMMDD
  std::vector<InstalledFeature> features;  // package order
  std::vector<InstalledComponent> components;
  std::vector<std::wstring> files;    // Windows paths
  std::vector<std::wstring> folders;  // folders the installations made
  std::vector<std::pair<std::wstring, std::wstring>> properties;

  const InstalledFeature* FindFeature(const std::wstring& name) const;
};

// Sets "Installed" (the installation date) and the properties recorded at
// installation, which an installed product keeps whatever else says.
void AddInstalledProperties(const InstalledProduct& product, std::map<std::wstring, std::wstring>& properties);

// False when the product is not installed.
bool ReadProduct(const std::wstring& productCode, InstalledProduct& product);
// Replaces every record of the product.
bool WriteProduct(const InstalledProduct& product);
bool DeleteProduct(const InstalledProduct& product);
enum class RecordChange { Write, Delete };
// Called half-way through WriteProduct (after the engine's own record of the
// product, before the records Windows keeps) and DeleteProduct (after the
// records that list the product, before the rest). A hook that answers false
// fails the change there. Null removes the hook.
void SetProductRecordHookForTesting(bool (*hook)(RecordChange change));

// Product codes of the installed products, in the order of their packed codes.
std::vector<std::wstring> InstalledProducts();
// Product codes installed with the upgrade code.
std::vector<std::wstring> RelatedProducts(const std::wstring& upgradeCode);

// The key path of the product's component (by GUID); false when unknown.
bool ReadComponentPath(const std::wstring& productCode, const std::wstring& componentId, std::wstring& keyPath);

// The value behind a product property of MsiGetProductInfo; false for a
// name that is no product property. A known property that is not set gives
// true and an empty value.
bool ReadProductInfo(const InstalledProduct& product, const std::wstring& name, std::wstring& value);

}  // namespace Platform::MsiEngine
