#pragma once
#include <optional>
#include <string>

#include "installer/domain/inspection/inspector.h"
#include "installer/domain/settings/intermediate_unit_settings.h"
#include "installer/domain/specification/specification.h"

// Checks of what earlier steps of the run found, and of a component the
// installation cannot do without.
namespace EnterpriseInstaller {

// An error when "intermediateSettings" says the download server was not
// reached ("internetConnection" other than "1").
class InternetConnectionInspector : public Inspector {
 public:
  explicit InternetConnectionInspector(const SpecificationPtr& specification);
  void Examine(MessageConsumer& consumer) override;

 private:
  std::optional<IntermediateUnitSettings> settings_;
};

// An error with the stored failure when "wmiServiceState" is not empty.
class WmiServiceInspector : public Inspector {
 public:
  explicit WmiServiceInspector(const SpecificationPtr& specification);
  void Examine(MessageConsumer& consumer) override;

 private:
  std::optional<IntermediateUnitSettings> settings_;
};

// An error when the component is missing from the specification or disabled.
// An empty id checks nothing.
class MandatoryComponentInspector : public Inspector {
 public:
  MandatoryComponentInspector(SpecificationPtr specification, std::wstring componentId);
  void Examine(MessageConsumer& consumer) override;

 private:
  SpecificationPtr specification_;
  std::wstring componentId_;
};

}  // namespace EnterpriseInstaller
