/*
 * Finds the bytes of a compiled-in image by binary search, so the table has to stay sorted by id.
 */
#include "ui/widgets/png_resources.h"

#include <algorithm>

namespace WTLWidgets {

bool ReadProgramResource(std::wstring_view type, std::uint32_t id, std::string& bytes) {
  if (type != L"PNG_IMAGE") return false;
  std::span<const PngResource> table = GetPngResources();
  auto it = std::lower_bound(table.begin(), table.end(), id,
                             [](const PngResource& entry, std::uint32_t wanted) { return entry.id < wanted; });
  // The search lands on the next higher id when the wanted one is absent.
  if (it == table.end() || it->id != id) return false;
  bytes.assign(reinterpret_cast<const char*>(it->data), it->size);
  return true;
}

}  // namespace WTLWidgets
