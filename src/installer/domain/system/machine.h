#pragma once

// The Windows Installer products already on the machine, as the inspectors
// and mappings see them. Codes are product or upgrade GUIDs in braces,
// compared exactly.

#include <memory>
#include <string>

#include "core/strings/version.h"
#include "core/installer/iterator.h"

namespace EnterpriseInstaller::System {

class Product {
 public:
  Product() = default;
  Product(const Product&) = delete;
  Product& operator=(const Product&) = delete;
  virtual ~Product() = default;

  virtual std::wstring GetCode() = 0;
  virtual std::wstring GetName() = 0;
  // The path of the package the Windows Installer keeps for the product.
  virtual std::wstring GetLocalPackage() = 0;
  // Whether the product is a Windows Installer product at all.
  virtual bool IsMsiProduct() = 0;
  virtual std::wstring GetLanguage() = 0;
  virtual Common::Version GetVersion() = 0;
  virtual bool HasFeature(const std::wstring& feature) = 0;
  // Installed locally; other states of an existing feature answer false.
  virtual bool IsFeatureInstalled(const std::wstring& feature) = 0;
};

using ProductPtr = std::shared_ptr<Product>;
using ProductFilter = Filter<ProductPtr>;
using ProductFilterPtr = std::shared_ptr<const ProductFilter>;
using ProductIterator = Iterator<ProductPtr>;
using ProductIteratorPtr = std::unique_ptr<ProductIterator>;

class Machine {
 public:
  Machine() = default;
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;
  virtual ~Machine() = default;

  // An object for any code, installed or not; nothing is asked yet.
  virtual std::unique_ptr<Product> GetProduct(const std::wstring& code) = 0;
  virtual bool IsProductInstalled(const std::wstring& code) = 0;
  // The installed products with the upgrade code that the filter accepts.
  virtual ProductIteratorPtr GetRelatedProducts(const std::wstring& upgradeCode, ProductFilterPtr filter) = 0;
  virtual ProductIteratorPtr GetInstalledProducts(ProductFilterPtr filter) = 0;
};

using MachinePtr = std::shared_ptr<Machine>;

// The machine the installer runs on, asked through the Windows Installer.
MachinePtr CreateMachine();

}  // namespace EnterpriseInstaller::System
