#pragma once

// Makes the logic's transform set current for the scope's lifetime. A scope
// opened in MST mode neither switches nor switches back, so scopes nest.

#include <memory>

#include "installer/framework/logic/installer_logic_base.h"

namespace OrvaInstaller {

class MstModeScope {
 public:
  // An empty logic raises 0x624E20.
  explicit MstModeScope(std::shared_ptr<InstallerLogicBase> logic);
  ~MstModeScope();
  MstModeScope(const MstModeScope&) = delete;
  MstModeScope& operator=(const MstModeScope&) = delete;

 private:
  std::shared_ptr<InstallerLogicBase> logic_;
  bool wasMstMode_;
};

}  // namespace OrvaInstaller
