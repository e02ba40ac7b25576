#pragma once

// Which of a machine's devices are network adapters: the seven card models,
// not the base ethernet card type itself.

#include "soapStub.h"

namespace VirtualWareRaw {

bool IsVirtualEthernetCard(const xsd__anyType* device);

}  // namespace VirtualWareRaw
