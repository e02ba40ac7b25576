#pragma once

// What kind of machine the installation runs on; the logon-account pages
// choose their advice by it.

#include <memory>

namespace OrvaInstaller {

class MachineType {
 public:
  MachineType() = default;
  MachineType(const MachineType&) = delete;
  MachineType& operator=(const MachineType&) = delete;
  virtual ~MachineType() = default;

  virtual bool IsReadOnlyDomainController() = 0;
  virtual bool IsDomainController() = 0;
  virtual bool IsDomainMember() = 0;
  virtual bool IsHyperVClusterNode() = 0;
  virtual bool HasClusteredSqlServer() = 0;
};

using MachineTypePtr = std::shared_ptr<MachineType>;

// Transform generation: the target machine is unknown, so every answer is
// false.
class MstMachineType : public MachineType {
 public:
  bool IsReadOnlyDomainController() override { return false; }
  bool IsDomainController() override { return false; }
  bool IsDomainMember() override { return false; }
  bool IsHyperVClusterNode() override { return false; }
  bool HasClusteredSqlServer() override { return false; }
};

}  // namespace OrvaInstaller
