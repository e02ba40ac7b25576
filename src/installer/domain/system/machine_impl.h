/*
 * Declares the machine that is backed by the Windows Installer. It holds two shared API objects
 * and passes them on to the iterators and products it creates, which keeps them alive for as long
 * as those are in use.
 */
#pragma once

#include <memory>

#include "installer/domain/system/machine.h"
#include "msi/install/product.h"
#include "msi/install/win_api.h"

namespace EnterpriseInstaller::System {

// The products the Windows Installer knows; every list is enumerated anew.
class MachineImpl : public Machine {
 public:
  MachineImpl(std::shared_ptr<MsiApi::WinApi> api, std::shared_ptr<MsiApi::Product> product);

  std::unique_ptr<Product> GetProduct(const std::wstring& code) override;
  bool IsProductInstalled(const std::wstring& code) override;
  ProductIteratorPtr GetRelatedProducts(const std::wstring& upgradeCode, ProductFilterPtr filter) override;
  ProductIteratorPtr GetInstalledProducts(ProductFilterPtr filter) override;

 private:
  // Used only to enumerate product codes; states and product details are asked through product_.
  std::shared_ptr<MsiApi::WinApi> api_;
  std::shared_ptr<MsiApi::Product> product_;
};

}  // namespace EnterpriseInstaller::System
