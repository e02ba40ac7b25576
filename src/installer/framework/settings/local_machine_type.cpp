/*
 * Puts a fixed series of questions to the machine in the constructor and keeps the answers as
 * plain flags, so the getters never query again.
 */
#include "installer/framework/settings/local_machine_type.h"

#include "discovery/hyperv/hyperv_detection.h"
#include "core/installer/internal_error.h"

namespace OrvaInstaller {

namespace {

constexpr int kClusteredSqlServer = 2;

// Each step guards the next: the cluster is not opened unless the Windows version supports Hyper-V
// and Hyper-V is found present.
bool AnswersAsHyperVClusterNode(const MachineQueries& queries) {
  if (!queries.isHyperVSupportedWindowsVersion()) return false;
  return IsHyperVPresent(queries.isHyperVInstalled) && queries.canOpenLocalCluster();
}

}  // namespace

LocalMachineType::LocalMachineType(const MachineQueries& queries) {
  // Checked before the first question, since calling an empty std::function throws
  // std::bad_function_call.
  if (!queries.isReadOnlyDomainController || !queries.isDomainController || !queries.getDomainControllerName ||
      !queries.isHyperVSupportedWindowsVersion || !queries.isHyperVInstalled || !queries.canOpenLocalCluster ||
      !queries.detectSqlServerInstances) {
    throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
  }
  readOnlyDomainController_ = queries.isReadOnlyDomainController();
  domainController_ = queries.isDomainController();
  std::wstring name;
  // A failed lookup is not raised; like an empty name, it counts as not being a domain member.
  domainMember_ = !queries.getDomainControllerName(name).IsSet() && !name.empty();
  hyperVClusterNode_ = AnswersAsHyperVClusterNode(queries);
  clusteredSqlServer_ = queries.detectSqlServerInstances() == kClusteredSqlServer;
}

}  // namespace OrvaInstaller
