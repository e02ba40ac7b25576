#pragma once
#include <cstdint>

#include "installer/domain/inspection/inspector.h"

// The launch conditions checked before the installer changes anything, in the
// order the installer runs them: Windows version, administrator rights,
// Windows Installer version, another installation in progress.
namespace EnterpriseInstaller {

inline constexpr std::uint32_t kMsiVersionUnavailableCode = 0x624E9A;

// Error when Windows is older than XP SP3.
class SystemVersionInspector : public Inspector {
 public:
  void Examine(MessageConsumer& consumer) override;
};

// Error when a 32-bit setup program runs on 64-bit Windows; this program is
// 64-bit, so it never reports.
class CheckBitnessInspector : public Inspector {
 public:
  void Examine(MessageConsumer& consumer) override;
};

// Error when the user is not an administrator.
class AdminPermissionsInspector : public Inspector {
 public:
  void Examine(MessageConsumer& consumer) override;
};

// Error when msi.dll of the system folder is older than 3.1. Raises 0x624E9A
// when its version cannot be read.
class MsiVersionInspector : public Inspector {
 public:
  void Examine(MessageConsumer& consumer) override;
};

// Error when the Windows Installer service runs and refuses to stop (it is
// installing something); a warning when that cannot be found out.
class ConcurrentInstallationInspector : public Inspector {
 public:
  void Examine(MessageConsumer& consumer) override;
};

}  // namespace EnterpriseInstaller
