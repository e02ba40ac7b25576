#pragma once
#include <cstdint>
#include <map>

#include "ui/widgets/object.h"

namespace WTLWidgets {

// A two-state image widget: the box of a check box or radio button. It keeps
// one set of stretched state images (normal, hover or focused, pressed,
// disabled) for each state and paints the set of its current state. A shown,
// focusable press-and-release object of fixed size.
class CheckableWidget : public Object {
 public:
  CheckableWidget(Object* parent, std::uint32_t id, std::int32_t width, std::int32_t height);
  // The image of the current state's set; the images given to SetImage are
  // not consulted.
  const Platform::Image* GetStateImage(std::uint32_t key) const override;

  bool IsChecked() const { return checked_; }
  // Redraws on a change.
  void SetChecked(bool checked);
  // "PNG_IMAGE" resource ids from the image cache.
  void SetCheckedImages(std::uint32_t normal, std::uint32_t hoverOrFocused, std::uint32_t pressed,
                        std::uint32_t disabled);
  void SetUncheckedImages(std::uint32_t normal, std::uint32_t hoverOrFocused, std::uint32_t pressed,
                          std::uint32_t disabled);

 private:
  bool checked_ = false;
  std::map<std::uint32_t, const Platform::Image*> checkedImages_;
  std::map<std::uint32_t, const Platform::Image*> uncheckedImages_;
};

}  // namespace WTLWidgets
