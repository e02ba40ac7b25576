#pragma once

// The installed products as the Windows Installer enumerates them, keeping
// only those installed for this user or the machine. A new iterator stands
// on its first product; a failing enumeration ends the list as its end does.

#include <cstdint>
#include <memory>
#include <string>

#include "installer/domain/system/machine.h"
#include "msi/install/product.h"
#include "msi/install/win_api.h"

namespace EnterpriseInstaller::System {

class BaseProductIterator : public ProductIterator {
 public:
  void Next() override;
  // After the end, still the last product found.
  ProductPtr Value() override;
  bool IsValid() const override;

 protected:
  explicit BaseProductIterator(std::shared_ptr<MsiApi::Product> product);
  // The Windows Installer's result: 0 when a code was fetched.
  virtual std::uint32_t FetchNextCode(std::wstring& code) = 0;

 private:
  std::shared_ptr<MsiApi::Product> product_;
  bool valid_ = true;
  ProductPtr current_;
};

class InstalledProductIterator : public BaseProductIterator {
 public:
  InstalledProductIterator(std::shared_ptr<MsiApi::WinApi> api, std::shared_ptr<MsiApi::Product> product);

 protected:
  std::uint32_t FetchNextCode(std::wstring& code) override;

 private:
  std::shared_ptr<MsiApi::WinApi> api_;
  std::uint32_t index_ = 0;
};

class RelatedProductIterator : public BaseProductIterator {
 public:
  RelatedProductIterator(std::shared_ptr<MsiApi::WinApi> api, std::shared_ptr<MsiApi::Product> product,
                         std::wstring upgradeCode);

 protected:
  std::uint32_t FetchNextCode(std::wstring& code) override;

 private:
  std::shared_ptr<MsiApi::WinApi> api_;
  std::uint32_t index_ = 0;
  std::wstring upgradeCode_;
};

}  // namespace EnterpriseInstaller::System
