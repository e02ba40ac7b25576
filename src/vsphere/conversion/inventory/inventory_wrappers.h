#pragma once

// The property setters of the machine view's records: virtual machines and
// the folders, datacenters, compute resources, hosts and resource pools
// around them. Names of machines are percent-decoded, the others are not;
// a name, annotation or custom value that is not UTF-8 throws
// Core::ConvertFromUtf8's error (a machine's name is widened byte by byte).

#include <memory>

#include "vsphere/records/machines_view.h"
#include "vsphere/conversion/inventory/record_wrapper.h"

namespace VirtualWareRaw::detail {

std::unique_ptr<RecordWrapper<FolderInfo>> NewFolderWrapper();
std::unique_ptr<RecordWrapper<DatacenterInfo>> NewDatacenterWrapper();
std::unique_ptr<RecordWrapper<ComputeResourceInfo>> NewComputeResourceWrapper();
std::unique_ptr<RecordWrapper<HostInfo>> NewHostWrapper();
std::unique_ptr<RecordWrapper<ResourcePoolInfo>> NewResourcePoolWrapper();
std::unique_ptr<RecordWrapper<VirtualMachine>> NewMachineWrapper();

}  // namespace VirtualWareRaw::detail
