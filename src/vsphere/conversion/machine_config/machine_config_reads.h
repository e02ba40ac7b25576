#pragma once

// The description of a virtual machine, or of a machine state kept by a
// snapshot, read with one RetrieveProperties: configuration, and for a
// machine also guest, runtime host and storage summaries. Which properties
// are asked depends on the server's API version, so an older server is
// never asked for what it does not know. Absent or mistyped properties
// leave their fields as they were.

#include <optional>
#include <string>
#include <vector>

#include "vsphere/connection/vix_supp.h"
#include "vsphere/records/api_version.h"
#include "vsphere/records/device_records.h"
#include "vsphere/records/machines_view.h"

class ns1__ManagedObjectReference;
class ns1__ObjectContent;

namespace VirtualWareRaw {

// The property paths of the read, in the order they are asked.
std::vector<std::string> MachineConfigPaths(const std::string& objectType, const VixApiVersion& version,
                                            bool withDevices);

// Fills the record from one returned object. The device records, when
// wanted and present, replace `devices`.
void ApplyMachineConfig(ns1__ObjectContent& content, VirtualMachine& machine,
                        std::optional<std::vector<DeviceRecord>>* devices);

// The object is a "VirtualMachine" or a "VirtualMachineSnapshot"; the
// record's id stays the caller's. Errors of the read pass through.
void ReadMachineConfig(VixSupp& session, const VixApiVersion& version, const ns1__ManagedObjectReference& object,
                       VirtualMachine& machine, std::optional<std::vector<DeviceRecord>>* devices);

}  // namespace VirtualWareRaw
