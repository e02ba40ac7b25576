#pragma once

#include <memory>
#include <string>

#include "installer/operations/properties/msi_property.h"

namespace EnterpriseInstaller {

class MsiPropertiesGeneratorsFactory {
 public:
  MsiPropertiesGeneratorsFactory() = default;
  MsiPropertiesGeneratorsFactory(const MsiPropertiesGeneratorsFactory&) = delete;
  MsiPropertiesGeneratorsFactory& operator=(const MsiPropertiesGeneratorsFactory&) = delete;
  virtual ~MsiPropertiesGeneratorsFactory() = default;

  // A new generator for the exact key (case-sensitive, untrimmed); null when
  // no generator has the key. Logs nothing.
  virtual std::shared_ptr<MsiPropertiesGenerator> Create(const std::string& key) = 0;
};

}  // namespace EnterpriseInstaller
