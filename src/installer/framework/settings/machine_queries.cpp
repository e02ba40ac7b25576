/*
 * Supplies the real machine's answers for LocalMachineType, binding each query to the Windows,
 * Hyper-V, cluster or SQL Server detection code. Only the default constructor uses this set; the
 * other constructor takes any set, so its logic does not depend on these libraries.
 */
#include "core/security/accounts.h"
#include "discovery/common/windows_cluster.h"
#include "discovery/hyperv/hyperv_detection.h"
#include "discovery/mssql/detect_instances.h"
#include "installer/framework/settings/local_machine_type.h"

namespace OrvaInstaller {

namespace {

// The cluster of "localhost" opens; the handle is closed again at once.
bool CanOpenLocalCluster() {
  // The reason for a failure is dropped: a cluster that cannot be opened, whatever the cause,
  // counts as none.
  Common::Error error;
  return DedIzeriz::OpenWindowsCluster(L"localhost", error) != nullptr;
}

MachineQueries SystemMachineQueries() {
  MachineQueries queries;
  queries.isReadOnlyDomainController = [] { return Windows::IsRODC(); };
  queries.isDomainController = [] { return Windows::IsDomainController(); };
  queries.getDomainControllerName = [](std::wstring& name) { return Windows::GetDCName(name); };
  queries.isHyperVSupportedWindowsVersion = [] { return IsHyperVSupportedWindowsVersion(); };
  queries.isHyperVInstalled = [](bool& installed) { return IsHyperVInstalled(installed); };
  queries.canOpenLocalCluster = CanOpenLocalCluster;
  queries.detectSqlServerInstances = [] { return MSSQLServerDetection::DetectInstances(); };
  return queries;
}

}  // namespace

// Delegating keeps the order of the questions and the reading of the answers in one place.
LocalMachineType::LocalMachineType() : LocalMachineType(SystemMachineQueries()) {}

}  // namespace OrvaInstaller
