#pragma once

// Questions about the products Windows Installer has installed, addressed by
// product code (a GUID in braces), and the properties of a running
// installation. Failures throw Common::Error of module 0x0256 with the
// installer's code as the cause.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "msi/install/win_api.h"

namespace MsiApi {

inline constexpr std::uint32_t kProductInfoFailedCode = 0x2560001;
inline constexpr std::uint32_t kProductFeatureFailedCode = 0x2560002;
inline constexpr std::uint32_t kPropertyGetFailedCode = 0x2560006;
inline constexpr std::uint32_t kPropertySetFailedCode = 0x2560007;

// Feature names ordered by code unit.
using FeatureStates = std::map<std::wstring, INSTALLSTATE>;

class Product {
 public:
  Product() = default;
  Product(const Product&) = delete;
  Product& operator=(const Product&) = delete;
  virtual ~Product() = default;

  // Every feature of the product with its state; empty for a product
  // without features.
  virtual std::unique_ptr<FeatureStates> GetFeatureStates(const std::wstring& product) = 0;
  // A product property such as "VersionString" or "LocalPackage".
  virtual std::wstring GetInfo(const std::wstring& product, const std::wstring& property) = 0;
  // INSTALLSTATE_DEFAULT (5) for an installed product.
  virtual INSTALLSTATE QueryProductState(const std::wstring& product) = 0;
  // The component's path (empty when the state is unknown) and its state.
  virtual INSTALLSTATE GetComponentPath(const std::wstring& product, const std::wstring& component,
                                        std::wstring& path) = 0;
  // A property of a running installation; empty when it is not set.
  virtual std::wstring GetProperty(MSIHANDLE install, const std::wstring& name) = 0;
  // Returns 0; failures throw.
  virtual std::uint32_t SetProperty(MSIHANDLE install, const std::wstring& name, const std::wstring& value) = 0;
};

// A new implementation over a new CreateWinApi().
std::shared_ptr<Product> CreateProduct();

}  // namespace MsiApi
