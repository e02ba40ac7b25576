#include "installer/framework/settings/local_machine_type.h"

#include "core/error/trace.h"
#include "msi/install/internal_error.h"

namespace OrvaInstaller {

namespace {

constexpr int kClusteredSqlServer = 2;

bool AnswersAsHyperVClusterNode(const MachineQueries& queries) {
  if (!queries.isHyperVSupportedWindowsVersion()) return false;
  bool installed = false;
  const Common::Error error = queries.isHyperVInstalled(installed);
  if (error.IsSet()) {
    // An unanswered question counts as no Hyper-V; the trace keeps why.
    Common::TraceText(4, error);
    return false;
  }
  return installed && queries.canOpenLocalCluster();
}

}  // namespace

LocalMachineType::LocalMachineType(const MachineQueries& queries) {
  if (!queries.isReadOnlyDomainController || !queries.isDomainController || !queries.getDomainControllerName ||
      !queries.isHyperVSupportedWindowsVersion || !queries.isHyperVInstalled || !queries.canOpenLocalCluster ||
      !queries.detectSqlServerInstances) {
    throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
  }
  readOnlyDomainController_ = queries.isReadOnlyDomainController();
  domainController_ = queries.isDomainController();
  std::wstring name;
  domainMember_ = !queries.getDomainControllerName(name).IsSet() && !name.empty();
  hyperVClusterNode_ = AnswersAsHyperVClusterNode(queries);
  clusteredSqlServer_ = queries.detectSqlServerInstances() == kClusteredSqlServer;
}

}  // namespace OrvaInstaller
