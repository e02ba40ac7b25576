#pragma once

#include "installer/domain/experts/component_expert.h"
#include "installer/domain/specification/specification.h"
#include "installer/operations/properties/msi_property.h"

namespace EnterpriseInstaller {

// "WEB_SERVER": the web server's port, while its component is installed or
// upgraded.
class WebServerMsiPropertiesGenerator : public MsiPropertiesGenerator {
 public:
  WebServerMsiPropertiesGenerator(SpecificationPtr specification, ComponentExpertPtr expert);
  ~WebServerMsiPropertiesGenerator() override = default;

  MsiProperties Generate(const std::wstring& package) override;

 private:
  SpecificationPtr specification_;
  ComponentExpertPtr expert_;
};

}  // namespace EnterpriseInstaller
