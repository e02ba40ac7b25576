/*
 * Maps the server's fault tolerance type to the views' own numbers, in which 1 and 2 change
 * places; empty or unknown text gives 0.
 */
#include "vsphere/conversion/inventory/view_values.h"

namespace VirtualWareRaw::detail {

std::int32_t OwnFaultToleranceType(std::string_view text) {
  if (text == "recordReplay" || text == "1") return 2;
  if (text == "checkpointing" || text == "2") return 1;
  return 0;
}

}  // namespace VirtualWareRaw::detail
