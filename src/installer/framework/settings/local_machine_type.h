#pragma once

// The machine the installer runs on, asked once when the service set is
// made; the answers never change afterwards.

#include <functional>
#include <string>

#include "core/error/error.h"
#include "installer/framework/settings/machine_type.h"

namespace OrvaInstaller {

// The questions asked of the machine, in the order they are asked. Tests
// answer them; the default set asks the machine itself.
struct MachineQueries {
  // May raise Common::Error, which leaves the constructor.
  std::function<bool()> isReadOnlyDomainController;
  std::function<bool()> isDomainController;
  std::function<Common::Error(std::wstring& name)> getDomainControllerName;
  std::function<bool()> isHyperVSupportedWindowsVersion;
  std::function<Common::Error(bool& installed)> isHyperVInstalled;
  // Opens the cluster of "localhost" and closes it again; true when it opened.
  std::function<bool()> canOpenLocalCluster;
  // 0 none, 1 stand-alone instances only, 2 a clustered instance exists.
  std::function<int()> detectSqlServerInstances;
};

class LocalMachineType : public MachineType {
 public:
  // Asks the machine.
  LocalMachineType();
  // Every query must be set.
  explicit LocalMachineType(const MachineQueries& queries);

  bool IsReadOnlyDomainController() override { return readOnlyDomainController_; }
  bool IsDomainController() override { return domainController_; }
  bool IsDomainMember() override { return domainMember_; }
  bool IsHyperVClusterNode() override { return hyperVClusterNode_; }
  bool HasClusteredSqlServer() override { return clusteredSqlServer_; }

 private:
  bool readOnlyDomainController_ = false;
  bool domainController_ = false;
  bool domainMember_ = false;
  bool hyperVClusterNode_ = false;
  bool clusteredSqlServer_ = false;
};

}  // namespace OrvaInstaller
