/*
 * Consumes one note when the specification holds the Exchange agent unit and that unit is both
 * enabled and selected. The constructor refuses a null specification, so Examine can use it
 * unchecked; each Examine call creates its own selection from it.
 */
#include "installer/framework/disk/dolm_temp_folder_inspector.h"

#include <utility>

#include "core/i18n/catalog.h"
#include "installer/domain/keys/component_ids.h"
#include "installer/domain/selection/selection.h"
#include "core/installer/internal_error.h"

namespace EnterpriseInstaller {

namespace {

// A note: shown with the issues, it never stops the installation.
constexpr std::int32_t kNoteCode = 2;

}  // namespace

DolmTempFolderInspector::DolmTempFolderInspector(SpecificationPtr specification)
    : specification_(std::move(specification)) {
  if (!specification_) throw MakeInternalError(COMMON_ERROR_LOCATION);
}

void DolmTempFolderInspector::Examine(MessageConsumer& consumer) {
  const SpecificationUnitPtr unit = specification_->Find(kAgentForExchangeId);
  // A specification without this unit is a normal case: it ends silently instead of raising an
  // error.
  if (!unit) return;
  const SelectionPtr selection = CreateSelection(specification_);
  if (selection->IsDisabled(unit, nullptr) || !selection->IsSelected(unit)) return;
  consumer.Consume(Message{kNoteCode, Common::GetLocalizedString(Common::Msg::ExchangeTempFolderNote)});
}

}  // namespace EnterpriseInstaller
