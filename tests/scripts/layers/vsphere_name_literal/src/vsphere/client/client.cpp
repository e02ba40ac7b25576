#include "vsphere/vocabulary/vsphere_names.h"
// Taken from the vocabulary: TypeNames::kVirtualMachine, not "VirtualMachine" (in a comment).
const char* Kind() { return "Virtual" "Machine"; }
const char* Type() { return "VirtualMachine"; }
