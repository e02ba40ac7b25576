/*
 * Remembers the logic's mode at construction, and that one answer decides both the switch to the
 * transform set and the switch back.
 */
#include "installer/framework/logic/mst_mode_scope.h"

#include "core/installer/internal_error.h"

namespace OrvaInstaller {

MstModeScope::MstModeScope(std::shared_ptr<InstallerLogicBase> logic) : logic_(std::move(logic)), wasMstMode_(false) {
  // Checked before anything is switched; a throwing constructor runs no destructor, so nothing
  // needs undoing.
  if (!logic_) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
  wasMstMode_ = logic_->IsMstMode();
  if (!wasMstMode_) logic_->SwitchToMstServices();
}

MstModeScope::~MstModeScope() {
  if (!wasMstMode_) logic_->SwitchToLocalServices();
}

}  // namespace OrvaInstaller
