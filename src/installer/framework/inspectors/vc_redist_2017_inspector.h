#pragma once

#include <functional>

#include "installer/domain/inspection/inspector.h"

namespace OrvaInstaller {

// The check "VC_REDIST_2017": why the VC++ runtime prerequisite cannot be
// installed (already there, or a Windows it does not support).
class VcRedist2017Inspector : public EnterpriseInstaller::Inspector {
 public:
  struct Probes {
    std::function<bool()> isVcRedist2017Installed;
    std::function<bool()> isUniversalCrtAvailable;
    // Whether this Windows can host the runtime.
    std::function<bool()> isSystemSupported;
  };

  // The machine's answers.
  VcRedist2017Inspector();
  // Every probe must be set (else 0x624E20).
  explicit VcRedist2017Inspector(Probes probes);

  // A failed check is logged and the system test still runs; never raises
  // for it.
  void Examine(EnterpriseInstaller::MessageConsumer& consumer) override;

 private:
  Probes probes_;
};

// The systems the VC++ 2017 runtime supports: Windows 8 and later, 7 SP1,
// Vista SP2, Server 2003 SP2 and XP SP3.
bool IsVcRedist2017SupportedSystem();

}  // namespace OrvaInstaller
