/*
 * Looks for a property name in a semicolon-separated list, comparing whole entries with case, so
 * "PASS" does not match "PASSWORD".
 */
#include "platform/msi/msi_install.h"

namespace Platform {

bool IsMsiHiddenProperty(std::wstring_view hiddenProperties, std::wstring_view name) noexcept {
  // Otherwise an empty name would match the gap in "A;;B".
  if (name.empty()) return false;
  for (std::size_t start = 0; start <= hiddenProperties.size();) {
    std::size_t end = hiddenProperties.find(L';', start);
    if (end == std::wstring_view::npos) end = hiddenProperties.size();
    if (hiddenProperties.substr(start, end - start) == name) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace Platform
