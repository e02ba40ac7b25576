#include "core/process/windows_service.h"
#include "core/security/accounts.h"
#include "discovery/hyperv/hyperv_detection.h"
#include "discovery/mssql/detect_instances.h"
#include "installer/framework/settings/local_machine_type.h"

namespace OrvaInstaller {

namespace {

// The local cluster opens while the node's cluster service runs.
bool CanOpenLocalCluster() {
  try {
    ServiceSupp::WindowsService service(L"ClusSvc");
    return service.Exists() && !service.IsStopped();
  } catch (const Common::Error&) {
    return false;
  }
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

LocalMachineType::LocalMachineType() : LocalMachineType(SystemMachineQueries()) {}

}  // namespace OrvaInstaller
