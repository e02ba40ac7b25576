/*
 * Declares the implementation of Product that is handed its way to the Windows Installer as a
 * WinApi, so that a substitute can be passed in.
 */
#pragma once

#include <memory>

#include "msi/install/product.h"

namespace MsiApi {

class ProductImpl : public Product {
 public:
  explicit ProductImpl(std::shared_ptr<WinApi> api);

  std::unique_ptr<FeatureStates> GetFeatureStates(const std::wstring& product) override;
  std::wstring GetInfo(const std::wstring& product, const std::wstring& property) override;
  INSTALLSTATE QueryProductState(const std::wstring& product) override;
  INSTALLSTATE GetComponentPath(const std::wstring& product, const std::wstring& component,
                                std::wstring& path) override;
  std::wstring GetProperty(MSIHANDLE install, const std::wstring& name) override;
  std::uint32_t SetProperty(MSIHANDLE install, const std::wstring& name, const std::wstring& value) override;

 private:
  // Shared ownership keeps the WinApi alive for as long as this object holds it.
  std::shared_ptr<WinApi> api_;
};

}  // namespace MsiApi
