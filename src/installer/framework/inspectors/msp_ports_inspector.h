#pragma once

#include "installer/domain/inspection/inspector.h"
#include "installer/framework/registration/vesk_management.h"

namespace OrvaInstaller {

// Warns about the ports on which outgoing connections are not available:
// one warning, the heading and then one port per line; none for no port.
class MspPortsInspector : public EnterpriseInstaller::Inspector {
 public:
  // An empty management raises 0x624E20.
  explicit MspPortsInspector(VeskManagementPtr management);

  void Examine(EnterpriseInstaller::MessageConsumer& consumer) override;

 private:
  VeskManagementPtr management_;
};

}  // namespace OrvaInstaller
