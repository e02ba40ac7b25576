/*
 * Copies a guest's process records one by one and gives up the whole listing at the first null
 * entry, so a caller never gets a partial list.
 */
#include "vsphere/conversion/guest/guest_processes.h"

#include "soapStub.h"

namespace VirtualWareRaw {

std::optional<std::vector<GuestProcessEntry>> ReadGuestProcesses(const std::vector<ns1__GuestProcessInfo*>& listed) {
  std::vector<GuestProcessEntry> processes;
  for (const ns1__GuestProcessInfo* info : listed) {
    if (info == nullptr) return std::nullopt;
    GuestProcessEntry& process = processes.emplace_back();
    process.pid = info->pid;
    process.name = info->name;
    // An absent exit code leaves the record's field as it was constructed.
    if (info->exitCode != nullptr) process.exitCode = *info->exitCode;
  }
  return processes;
}

}  // namespace VirtualWareRaw
