/*
 * Decodes a resource into an image held in memory: the bytes come from one process-wide
 * replaceable reader, and an image is kept only after reading, size check and decoding have all
 * succeeded.
 */
#include "ui/widgets/resource_image_holder.h"

#include "ui/widgets/png_resources.h"

namespace WTLUtils {

namespace {
// Images of the user interface are small; anything larger is not ours.
constexpr std::size_t kMaxResourceBytes = 16u << 20;

ResourceReader& Reader() {
  // Never deleted, so a load during static destruction still finds it.
  static ResourceReader* reader = new ResourceReader(&WTLWidgets::ReadProgramResource);
  return *reader;
}
}  // namespace

void SetResourceReader(ResourceReader reader) {
  // Calling an empty std::function would throw, so null is replaced here.
  Reader() = reader ? std::move(reader) : ResourceReader(&WTLWidgets::ReadProgramResource);
}

GdiPlusResourceHolder::GdiPlusResourceHolder(std::uint32_t id, std::wstring_view type) { Load(id, type); }

bool GdiPlusResourceHolder::Load(std::uint32_t id, std::wstring_view type) {
  image_.reset();
  std::string bytes;
  // Ids are cut to 16 bits: 0x10005 reads resource 5.
  if (!Reader()(type, id & 0xFFFF, bytes)) return false;
  if (bytes.empty() || bytes.size() > kMaxResourceBytes) return false;
  auto image = std::make_unique<Platform::Image>();
  if (!Platform::DecodePng(bytes.data(), bytes.size(), *image)) return false;
  image_ = std::move(image);
  return true;
}

}  // namespace WTLUtils
