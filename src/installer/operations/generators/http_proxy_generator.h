#pragma once

#include "installer/domain/specification/specification.h"
#include "installer/operations/properties/msi_property.h"

namespace EnterpriseInstaller {

// "HTTP_PROXY": the proxy of the package's selected unit "httpProxy", or
// HTTP_PROXY_DISABLED when it has no host; the password is hidden base64.
class HttpProxyMsiPropertiesGenerator : public MsiPropertiesGenerator {
 public:
  explicit HttpProxyMsiPropertiesGenerator(SpecificationPtr specification);
  ~HttpProxyMsiPropertiesGenerator() override = default;

  MsiProperties Generate(const std::wstring& package) override;

 private:
  SpecificationPtr specification_;
};

}  // namespace EnterpriseInstaller
