#pragma once

// What an operation on one existing machine is given by the machine object:
// the session it talks through, the machine's managed-object id, and how to
// get the machine's name for error texts (the object's GetName, which may
// read the configuration first; it is asked only when an error is raised).

#include <functional>
#include <memory>
#include <string>

#include "vsphere/connection/vix_supp.h"

namespace VirtualWareRaw {

struct VMOperationTarget {
  std::shared_ptr<VixSupp> session;
  std::string machineId;
  std::function<std::wstring()> machineName;
};

}  // namespace VirtualWareRaw
