// The connection may name generated types and vSphere names.
#include "vsphere/vocabulary/vsphere_names.h"
void Reconfigure(ns1__VirtualMachineConfigSpec& spec, ns1__ReconfigVMRequestType& request) {
  request._USCOREthis = nullptr;
  const char* type = "VirtualMachine";
}
