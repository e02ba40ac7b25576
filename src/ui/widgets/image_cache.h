#pragma once
#include <cstdint>
#include <map>
#include <memory>

#include "platform/window/image.h"
#include "ui/widgets/resource_image_holder.h"

// The process-wide cache of the program's "PNG_IMAGE" resources, decoded once
// each and handed out for the rest of the process (objects keep bare
// pointers). Used on the UI thread only.
namespace WTLWidgets {

class Object;

class ImageCache {
 public:
  // Never null: a resource that is missing or cannot be decoded is a 0 x 0
  // image (logged once), so widgets size to nothing and draw nothing.
  const Platform::Image* GetPng(std::uint32_t id);

 private:
  std::map<std::uint32_t, std::unique_ptr<WTLUtils::GdiPlusResourceHolder>> holders_;
};

ImageCache& GetImageCache();
// Destroys every image; pointers handed out before are invalid afterwards.
void ReleaseImageCache();

// A shown plain object showing the image stretched to its DPI-scaled size.
Object* CreateIconObject(Object* parent, std::uint32_t id);
// A shown plain object of the first image's scaled size whose frames are the
// count images from firstId on, one per timer tick.
Object* CreateAnimationObject(Object* parent, std::uint32_t firstId, std::uint32_t count);

}  // namespace WTLWidgets
