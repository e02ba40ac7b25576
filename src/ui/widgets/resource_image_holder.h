#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/window/image.h"

// One image resource of the program decoded into an image that lives as long
// as its holder.
namespace WTLUtils {

// Where resource bytes come from: the bytes of the resource of that type and
// id, false when there is none. Process-wide: the program's own resources
// (ui/widgets/png_resources.h) unless a test sets another; null restores them.
using ResourceReader = std::function<bool(std::wstring_view type, std::uint32_t id, std::string& bytes)>;
void SetResourceReader(ResourceReader reader);

class GdiPlusResource {
 public:
  virtual ~GdiPlusResource() = default;
  // Null when loading failed.
  const Platform::Image* GetImage() const noexcept { return image_.get(); }

 protected:
  std::unique_ptr<Platform::Image> image_;
};

class GdiPlusResourceHolder : public GdiPlusResource {
 public:
  // Loads at once; a failure leaves the holder without an image.
  GdiPlusResourceHolder(std::uint32_t id, std::wstring_view type);
  // Drops what it held, then loads: false for a missing, empty, oversized or
  // undecodable resource.
  bool Load(std::uint32_t id, std::wstring_view type);
};

}  // namespace WTLUtils
