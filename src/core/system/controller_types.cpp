/*
 * Looks up a controller type's name by scanning a small table, with a fixed fallback text.
 */
#include "core/system/controller_types.h"

namespace VirtualWareRaw {

std::wstring ControllerTypeToString(int type) {
  for (const auto& entry : ControllerTypeNames) {
    if (entry.type == type) return std::wstring(entry.name);
  }
  return L"Unknown";
}

}  // namespace VirtualWareRaw
