#pragma once

#include "installer/domain/inspection/inspector.h"

// Checks of the machine for single components: each reports one error when
// the machine cannot host its component (the LDAP inspector always reports
// its advice).
namespace EnterpriseInstaller {

// Windows older than 6.1 SP1.
class ZepInspector : public Inspector {
 public:
  void Examine(MessageConsumer& consumer) override;
};

// Windows older than 6.1 SP1.
class YorInspector : public Inspector {
 public:
  void Examine(MessageConsumer& consumer) override;
};

// Windows older than 6.0.
class EsxInspector : public Inspector {
 public:
  void Examine(MessageConsumer& consumer) override;
};

// Windows older than 6.1, or a Server Core installation.
class TrayMonitorInspector : public Inspector {
 public:
  void Examine(MessageConsumer& consumer) override;
};

// Not a domain controller.
class ActiveDirectoryInspector : public Inspector {
 public:
  void Examine(MessageConsumer& consumer) override;
};

// Always: a warning about the account to install under.
class LdapInspector : public Inspector {
 public:
  void Examine(MessageConsumer& consumer) override;
};

// A Windows that cannot host the agent, or Hyper-V absent (also when WMI
// cannot tell).
class HyperVInspector : public Inspector {
 public:
  void Examine(MessageConsumer& consumer) override;
};

// No SQL Server instance; and, separately, Windows XP or Vista.
class SqlInspector : public Inspector {
 public:
  void Examine(MessageConsumer& consumer) override;
};

// "InstallationType" under HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion
// is "Server Core" in any letter case.
bool IsServerCore();

}  // namespace EnterpriseInstaller
