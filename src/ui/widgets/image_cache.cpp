/*
 * Keeps one shared store of decoded PNG resources and builds plain objects that show them at the
 * screen's scale. The store is made by the first GetImageCache call and lasts until
 * ReleaseImageCache. Objects built here keep bare pointers into it, so they must not be painted
 * after the release.
 */
#include "ui/widgets/image_cache.h"

#include <string>

#include "logging/record/log.h"
#include "ui/widgets/dpi.h"
#include "ui/widgets/object.h"

namespace WTLWidgets {

namespace {
ImageCache* gCache = nullptr;
const Platform::Image kNoImage;
}  // namespace

const Platform::Image* ImageCache::GetPng(std::uint32_t id) {
  auto it = holders_.find(id);
  if (it == holders_.end()) {
    it = holders_.emplace(id, std::make_unique<WTLUtils::GdiPlusResourceHolder>(id, L"PNG_IMAGE")).first;
    // The holder stays in the map even when it has no image, so later requests for the same id
    // neither load nor log again.
    if (!it->second->GetImage()) {
      std::string line = "The image resource " + std::to_string(id) + " is missing or is not a PNG image.";
      Logging::LogMessage(nullptr, line.c_str());
    }
  }
  const Platform::Image* image = it->second->GetImage();
  return image ? image : &kNoImage;
}

ImageCache& GetImageCache() {
  if (!gCache) gCache = new ImageCache;
  return *gCache;
}

void ReleaseImageCache() {
  delete gCache;
  gCache = nullptr;
}

Object* CreateIconObject(Object* parent, std::uint32_t id) {
  const Platform::Image* image = GetImageCache().GetPng(id);
  const DpiPair& dpi = GetScreenDpi();
  std::int32_t w = ScaleX(dpi, image->Width());
  std::int32_t h = ScaleY(dpi, image->Height());
  auto* object = new Object(parent, 0);
  object->SetImage(kImageBackground, image);
  object->SetWidth(w);
  object->SetFixedWidth(w);
  object->SetHeight(h);
  object->SetFixedHeight(h);
  object->Show();
  return object;
}

Object* CreateAnimationObject(Object* parent, std::uint32_t firstId, std::uint32_t count) {
  auto* object = new Object(parent, 0);
  const Platform::Image* first = GetImageCache().GetPng(firstId);
  const DpiPair& dpi = GetScreenDpi();
  object->SetWidth(ScaleX(dpi, first->Width()));
  object->SetFixedWidth(ScaleX(dpi, first->Width()));
  object->SetFixedHeight(ScaleY(dpi, first->Height()));
  // A missing frame is added as the empty image, so the cycle still takes count ticks. With a
  // count of 0 the object has a size but no frames.
  for (std::uint32_t i = 0; i < count; ++i) object->SetImage(kImageFrameStretched, GetImageCache().GetPng(firstId + i));
  object->Show();
  return object;
}

}  // namespace WTLWidgets
