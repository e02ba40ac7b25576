/*
 * Holds one checked flag and two image maps, and GetStateImage looks a key up in the map the flag
 * selects. Changing the flag and redrawing is therefore enough to swap the whole look. The maps
 * start empty and are filled through StoreImages with pointers that come from the image cache.
 */
#include "ui/widgets/checkable_widget.h"

#include "platform/window/message_loop.h"
#include "ui/widgets/image_cache.h"

namespace WTLWidgets {

namespace {

constexpr std::uint32_t kSetCheckMessage = 0x00F1;  // BM_SETCHECK

void StoreImages(std::map<std::uint32_t, const Platform::Image*>& images, std::uint32_t normal,
                 std::uint32_t hoverOrFocused, std::uint32_t pressed, std::uint32_t disabled) {
  ImageCache& cache = GetImageCache();
  images[kImageBackground] = cache.GetPng(normal);
  images[kImageBackgroundHover] = cache.GetPng(hoverOrFocused);
  images[kImageBackgroundPressed] = cache.GetPng(pressed);
  images[kImageBackgroundDisabled] = cache.GetPng(disabled);
}

}  // namespace

CheckableWidget::CheckableWidget(Object* parent, std::uint32_t id, std::int32_t width, std::int32_t height)
    : Object(parent, kCreateCheckBoxWindow) {
  debugName_ = L"::CheckableWidget";
  SetId(id);
  SetFocusMode(1);
  SetWidth(width);
  SetFixedWidth(width);
  SetHeight(height);
  SetFixedHeight(height);
  SetClickMode(2);
  Show();
}

const Platform::Image* CheckableWidget::GetStateImage(std::uint32_t key) const {
  const auto& images = checked_ ? checkedImages_ : uncheckedImages_;
  auto it = images.find(key);
  // A key without an entry, as before the image setters have run, gives null and never falls back
  // to the other set.
  return it == images.end() ? nullptr : it->second;
}

void CheckableWidget::SetChecked(bool checked) {
  // An unchanged value causes no repaint and no message, so a group can uncheck every member
  // without disturbing those already unchecked.
  if (checked == checked_) return;
  checked_ = checked;
  Redraw();
  // Keeps the native window's own check state in step with the flag; without such a window only
  // the flag changes.
  if (Platform::HWND window = GetOwnWindow()) Platform::SendMessageW(window, kSetCheckMessage, checked ? 1 : 0, 0);
}

void CheckableWidget::SetCheckedImages(std::uint32_t normal, std::uint32_t hoverOrFocused, std::uint32_t pressed,
                                       std::uint32_t disabled) {
  StoreImages(checkedImages_, normal, hoverOrFocused, pressed, disabled);
}

void CheckableWidget::SetUncheckedImages(std::uint32_t normal, std::uint32_t hoverOrFocused, std::uint32_t pressed,
                                         std::uint32_t disabled) {
  StoreImages(uncheckedImages_, normal, hoverOrFocused, pressed, disabled);
}

}  // namespace WTLWidgets
