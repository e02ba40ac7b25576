/*
 * Turns results already stored in the specification into errors for the message consumer. The
 * first two inspectors look up the intermediate settings when they are made but read the values
 * only in Examine, so they must be made once that unit exists and examined after the steps that
 * fill it. The third looks up its unit in the specification at each call.
 */
#include "installer/domain/inspection/settings_inspectors.h"

#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "installer/domain/selection/selection.h"
#include "installer/domain/selection/selection_properties.h"

namespace EnterpriseInstaller {
namespace {

// A null specification gives the same answer as absent settings, and the inspectors then report
// nothing.
std::optional<IntermediateUnitSettings> FindIntermediateSettings(const SpecificationPtr& specification) {
  if (!specification) return std::nullopt;
  return IntermediateUnitSettings::Find(*specification);
}

}  // namespace

InternetConnectionInspector::InternetConnectionInspector(const SpecificationPtr& specification)
    : settings_(FindIntermediateSettings(specification)) {}

void InternetConnectionInspector::Examine(MessageConsumer& consumer) {
  // Read now: the connection check of this run writes it after this inspector is made.
  if (settings_ && !settings_->HasInternetConnection())
    consumer.Consume(Message{kMessageError, Common::GetLocalizedString(Common::Msg::NoDownloadServerConnection)});
}

WmiServiceInspector::WmiServiceInspector(const SpecificationPtr& specification)
    : settings_(FindIntermediateSettings(specification)) {}

void WmiServiceInspector::Examine(MessageConsumer& consumer) {
  if (!settings_) return;
  // The stored text is itself the message, shown without a catalog lookup; empty means that no
  // failure was recorded.
  const std::wstring failure = settings_->WmiServiceState();
  if (!failure.empty()) consumer.Consume(Message{kMessageError, failure});
}

MandatoryComponentInspector::MandatoryComponentInspector(SpecificationPtr specification, std::wstring componentId)
    : specification_(std::move(specification)), componentId_(std::move(componentId)) {}

void MandatoryComponentInspector::Examine(MessageConsumer& consumer) {
  if (componentId_.empty()) return;
  const SelectionPtr selection = CreateSelection(specification_);
  const SpecificationUnitPtr unit = specification_->Find(componentId_);
  // Absence is tested first because the disabled check and the reason below both need the unit.
  if (!unit) {
    consumer.Consume(Message{
        kMessageError, Common::Format(Common::GetLocalizedString(Common::Msg::ComponentMissingFromPackage), componentId_)});
  } else if (selection->IsDisabled(unit, nullptr)) {
    // The reason comes from the unit's own property, so whatever disables a unit also supplies the
    // text shown here.
    consumer.Consume(Message{kMessageError, unit->GetProperty(SelectionProperty::kDisabledReason)});
  }
}

}  // namespace EnterpriseInstaller
