#pragma once

// The session's reads through the property collector, written against the
// session interface: single properties, task information and task waits.

#include <cstdint>
#include <string>

#include "vsphere/connection/vix_supp.h"

namespace VirtualWareRaw {

xsd__anyType* ReadDynamicProperty(VixSupp& session, const ns1__ManagedObjectReference& object,
                                  const std::string& path);
bool ReadMethodDisabled(VixSupp& session, const ns1__ManagedObjectReference& object, const std::string& method);
bool ReadTaskInfo(VixSupp& session, const std::string& taskId, TaskInfoProcessor& processor);
xsd__anyType* WaitForTask(VixSupp& session, const std::string& name, const std::string& taskId,
                          std::int32_t timeoutMs);

// The code of a task that ended in error, by the SOAP type of its fault
// object (0 for none): 0x530040 unless the type has a code of its own.
std::uint32_t TaskFaultToErrorCode(int faultTypeId);

}  // namespace VirtualWareRaw
