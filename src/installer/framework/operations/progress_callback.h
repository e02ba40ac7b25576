#pragma once

// The progress receiver of long operations (stages 0 initialisation,
// 1 download, 2 prerequisites, 3 MSI installation, 4 MSI rollback) and one
// that ignores everything. The third value of SetStage is the "show" flag of
// the stage: non-zero asks for the stage to be announced at once.

#include "core/installer/progress_callback.h"

namespace EnterpriseInstaller {

class NullProgressCallback : public ProgressCallback {
 public:
  void SetStage(std::uint32_t, const std::wstring&, std::uint32_t) override {}
  void SetProgress(std::uint32_t, const std::wstring&) override {}
};

}  // namespace EnterpriseInstaller
