#pragma once

// The vim25 calls on one virtual machine and its snapshots. Each builds its
// request, runs under one re-log-in unless it says otherwise, waits for the
// task it starts with no time limit, and raises through the caller's
// CallError when the server refuses it (a failed task raises its own error
// unless the call says otherwise).

#include <string>
#include <vector>

#include "vsphere/connection/calls/call_error.h"

class ns1__VirtualMachineConfigSpec;

namespace VirtualWareRaw {

class VixSupp;

namespace Calls {

// PowerOnVM_Task, PowerOffVM_Task, awaited under the task name.
void PowerOnVM(VixSupp& session, const std::string& vmId, const std::string& taskName, const CallError& refused);
void PowerOffVM(VixSupp& session, const std::string& vmId, const std::string& taskName, const CallError& refused);
// ShutdownGuest: asks VMware Tools; nothing to wait for.
void ShutdownGuest(VixSupp& session, const std::string& vmId, const CallError& refused);

// ReconfigVM_Task with the spec, awaited under the task name.
void ReconfigVM(VixSupp& session, const std::string& vmId, ns1__VirtualMachineConfigSpec& spec,
                const std::string& taskName, const CallError& refused);
// ReconfigVM_Task under five re-attempts: a failed task is tried again as a
// new task while the budget allows; either failure raises `failed`.
void ReconfigVMRetried(VixSupp& session, const std::string& vmId, ns1__VirtualMachineConfigSpec& spec,
                       const std::string& taskName, const CallError& failed);
// UpgradeVM_Task to the version, the newest when it is empty; awaited.
void UpgradeVM(VixSupp& session, const std::string& vmId, const std::string& version, const std::string& taskName,
               const CallError& refused);
void ReloadVM(VixSupp& session, const std::string& vmId, const CallError& refused);
void RefreshStorageInfo(VixSupp& session, const std::string& vmId, const CallError& refused);
// setCustomValue on the machine.
void SetCustomValue(VixSupp& session, const std::string& vmId, const std::string& key, const std::string& value,
                    const CallError& refused);

// MoveIntoFolder_Task of the machine, awaited; MoveIntoResourcePool.
void MoveIntoFolder(VixSupp& session, const std::string& folderId, const std::string& vmId,
                    const std::string& taskName, const CallError& refused);
void MoveIntoResourcePool(VixSupp& session, const std::string& poolId, const std::string& vmId,
                          const CallError& refused);

// Destroy_Task under five re-attempts, a failed task tried again; either
// failure raises `failed`.
void DestroyVM(VixSupp& session, const std::string& vmId, const CallError& failed);
void UnregisterVM(VixSupp& session, const std::string& vmId, const CallError& refused);

// CreateSnapshot_Task under the control (five re-attempts and the snapshot
// quiesce rule, as the caller makes it): the new snapshot's id.
std::string CreateSnapshot(VixSupp& session, const std::string& vmId, const std::string& name,
                           const std::string& description, bool quiesce, const CallError& failed);
// RemoveSnapshot_Task of that snapshot alone, under five re-attempts.
void RemoveSnapshot(VixSupp& session, const std::string& snapshotId, const CallError& failed);
// RevertToCurrentSnapshot_Task, RevertToSnapshot_Task, awaited under the task name.
void RevertToCurrentSnapshot(VixSupp& session, const std::string& vmId, const std::string& taskName,
                             const CallError& refused);
void RevertToSnapshot(VixSupp& session, const std::string& snapshotId, const std::string& taskName,
                      const CallError& refused);

}  // namespace Calls
}  // namespace VirtualWareRaw
