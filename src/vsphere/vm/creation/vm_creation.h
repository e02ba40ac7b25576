#pragma once

// Creating a described machine on the server, in one of three ways: placed
// on a datastore cluster by storage DRS (vCenter 5 and later, with a storage
// pod), CreateChildVM_Task on the resource pool (API 4 and later, when the
// pool does not disable it), else CreateVM_Task on the folder. Each way
// builds its configuration from the parameters on top of the base spec and
// waits for the server's task.

#include <memory>
#include <string>

#include "vsphere/connection/vix_supp_provider.h"
#include "vsphere/conversion/config_specs/vix_vm_config_spec.h"
#include "vsphere/conversion/config_specs/vm_parameters.h"
#include "vsphere/records/api_version.h"

namespace VirtualWareRaw {

struct VMCreationTarget {
  std::string HostId;
  std::string FolderId;
  std::string ResourcePoolId;
  std::string StoragePodId;
};

// The new machine's managed-object id. Throws 0x530013 when a call fails or
// storage DRS gives no placement, 0x53007A without a storage resource
// manager; the task waits' errors pass on.
std::string CreateVirtualMachineOnServer(VixSuppProvider& provider, const VixApiVersion& version,
                                         const VMCreationTarget& target, const VMParameters& params,
                                         const ExtraConfiguration& extra, std::shared_ptr<VixVMConfigSpec> base);

}  // namespace VirtualWareRaw
