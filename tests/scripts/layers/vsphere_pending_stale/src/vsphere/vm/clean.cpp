/*
 * Returns the VirtualMachine type name through the vocabulary constant, not a literal.
 */
#include "vsphere/vocabulary/vsphere_names.h"
const char* Type() { return VirtualWareRaw::TypeNames::kVirtualMachine; }
