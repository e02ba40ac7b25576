#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "installer/domain/experts/component_expert.h"
#include "installer/domain/experts/installation_mode_service.h"
#include "installer/domain/specification/specification.h"
#include "installer/operations/properties/msi_properties_generators_factory.h"

namespace EnterpriseInstaller {

// Modes of the factory: properties for an installation on this machine, or
// for a transform.
inline constexpr int kMsiPropertiesForInstallation = 0;
inline constexpr int kMsiPropertiesForTransform = 1;

// The generators of the product by key ("QMS", "FEATURES", ...), each made
// with the services of the consumer's service set.
class CommonMsiPropertiesGeneratorsFactory : public MsiPropertiesGeneratorsFactory {
 public:
  CommonMsiPropertiesGeneratorsFactory(int mode, SpecificationPtr specification, ComponentExpertPtr expert,
                                       InstallationModeServicePtr modes);

  std::shared_ptr<MsiPropertiesGenerator> Create(const std::string& key) override;

 private:
  using Creator = std::function<std::shared_ptr<MsiPropertiesGenerator>()>;

  std::map<std::string, Creator> creators_;
  int mode_;
  SpecificationPtr specification_;
  ComponentExpertPtr expert_;
  InstallationModeServicePtr modes_;
};

}  // namespace EnterpriseInstaller
