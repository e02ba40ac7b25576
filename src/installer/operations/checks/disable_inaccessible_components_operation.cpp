/*
 * Runs the checks that enabled components name and disables a component in the selection when one
 * of its checks reports an error. Execute filters the specification's units, obtains an inspector
 * per check id from the installer logic, and passes each inspector a Disabler. The Disabler
 * receives the inspector's messages, changes the selection and reports back through a flag that
 * Execute reads after each check.
 */
#include "installer/operations/checks/disable_inaccessible_components_operation.h"

#include <utility>

#include "core/strings/format.h"
#include "core/strings/token_escaped_list.h"
#include "installer/domain/filters/filters.h"
#include "installer/domain/filters/property_filter.h"
#include "installer/domain/inspection/inspector.h"
#include "installer/domain/inspection/inspector_repository.h"
#include "installer/domain/inspection/message.h"
#include "installer/domain/selection/selection.h"
#include "installer/domain/selection/selection_filter.h"
#include "installer/framework/logic/installer_logic_base.h"
#include "logging/record/log.h"
#include "core/installer/internal_error.h"

namespace OrvaInstaller {
namespace {

namespace EI = EnterpriseInstaller;

constexpr char kChecksProperty[] = "selection.disabled.checks";

// Disables its component for every error an inspector reports.
class Disabler : public EI::MessageConsumer {
 public:
  Disabler(EI::SpecificationUnitPtr unit, EI::SelectionPtr selection, bool* disabled)
      : unit_(std::move(unit)), selection_(std::move(selection)), disabled_(disabled) {}

  void Consume(const EI::Message& message) override {
    // Messages that are not errors leave the component enabled and are not logged here.
    if (!message.IsError()) return;
    Logging::LogString(Logging::INFORMATION, nullptr, Common::Format(L"disabled issue: '{0}'.", message.text));
    selection_->Disable(unit_, message.text);
    *disabled_ = true;
  }

 private:
  EI::SpecificationUnitPtr unit_;
  EI::SelectionPtr selection_;
  // Not owned: points at a local of Execute that must outlive this consumer.
  bool* disabled_;
};

}  // namespace

DisableInaccessibleComponentsOperation::DisableInaccessibleComponentsOperation(std::shared_ptr<InstallerLogicBase> logic)
    : logic_(std::move(logic)) {
  if (!logic_) throw EI::MakeInternalError(COMMON_ERROR_LOCATION);
}

void DisableInaccessibleComponentsOperation::Execute(EI::OperationHandler&) {
  const EI::SpecificationPtr specification = logic_->GetSpecification();
  const EI::SelectionPtr selection = EI::CreateSelection(specification);
  auto withChecks = std::make_shared<EI::PropertyFilter>();
  withChecks->AddPresent(kChecksProperty);
  auto enabled = std::make_shared<EI::SelectionFilter>(selection);
  enabled->SetDisabled(false);
  auto filter = EI::AndFilter<EI::SpecificationUnitPtr>::Create();
  filter->Add(withChecks);
  filter->Add(enabled);

  EI::MemoryInspectorRepository inspectors;
  for (const EI::SpecificationUnitPtr& unit : specification->GetUnits(filter)) {
    // A fresh flag per unit keeps one component's failure from cutting short the checks of the
    // next.
    bool disabled = false;
    Disabler disabler(unit, selection, &disabled);
    for (const std::wstring& id : Core::SplitEscapedList(unit->GetProperty(kChecksProperty))) {
      Logging::LogString(Logging::INFORMATION, nullptr,
                         Common::Format(L"component: '{0}', check: '{1}'.", unit->GetProperty("id"), id));
      if (!inspectors.Contains(id)) {
        std::unique_ptr<EI::Inspector> inspector = logic_->CreateInspector(id);
        if (!inspector) {
          Logging::LogString(Logging::INFORMATION, nullptr, L"Invalid check name.");
          // Nothing is stored for an unknown id, so the next component that names it asks the
          // logic again and logs again.
          continue;
        }
        inspectors.Add(id, std::move(inspector));
      }
      // Only the inspector object is reused; the examination itself is repeated for each component
      // that names the check.
      inspectors.GetById(id)->Examine(disabler);
      // With checks A, B and C where B reports an error, C is not examined for this component.
      if (disabled) break;
    }
  }
}

}  // namespace OrvaInstaller
