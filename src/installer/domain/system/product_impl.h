#pragma once

#include <memory>
#include <string>

#include "installer/domain/system/machine.h"
#include "msi/install/product.h"

namespace EnterpriseInstaller::System {

// An installed product whose properties and features are asked of the
// Windows Installer once per object; an empty answer is asked again.
class ProductImpl : public Product {
 public:
  ProductImpl(std::shared_ptr<MsiApi::Product> api, std::wstring code);

  std::wstring GetCode() override;
  std::wstring GetName() override;
  std::wstring GetLocalPackage() override;
  bool IsMsiProduct() override;
  std::wstring GetLanguage() override;
  Common::Version GetVersion() override;
  bool HasFeature(const std::wstring& feature) override;
  bool IsFeatureInstalled(const std::wstring& feature) override;

 private:
  std::wstring Info(std::wstring& cache, const wchar_t* property);
  const MsiApi::FeatureStates& Features();

  std::shared_ptr<MsiApi::Product> api_;
  std::wstring code_;
  std::wstring name_;
  std::wstring localPackage_;
  std::wstring language_;
  Common::Version version_;
  std::unique_ptr<MsiApi::FeatureStates> features_;
};

}  // namespace EnterpriseInstaller::System
