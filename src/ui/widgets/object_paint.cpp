/*
 * Draws an object and then its children, later steps covering earlier ones. Hover, focus, pressed
 * and enabled state choose the images and text colour, and nothing is drawn for an object hidden
 * by itself or an ancestor.
 */
#include "ui/widgets/object.h"

namespace WTLWidgets {

namespace {
// The outline every background-filled object gets; its alpha is 1, so it
// barely shows, as the widgets have always drawn it.
constexpr std::uint32_t kBackgroundOutline = 0x010000FF;
}  // namespace

void Object::Paint(Platform::Painter& painter) {
  if (!IsVisibleInTree()) return;
  // The height comes from GetContentHeight, as in HitTest, so the painted rectangle and the one
  // that takes the mouse agree.
  const Platform::RectI r{x_, y_, width_, GetContentHeight()};
  bool lit = IsHover() || IsFocused();
  if (backgroundOn_) painter.FillRectangle(background_, r);
  if (lit && highlightOn_) painter.FillRectangle(highlight_, r);
  const Platform::Image* foreground = lit && HasImage(kImageHover) ? GetStateImage(kImageHover) : GetStateImage(kImageNormal);
  if (foreground) painter.DrawImage(*foreground, x_, y_);
  const Platform::Image* back = nullptr;
  // Disabled outranks pressed, and pressed outranks lit, but a state counts only if it has an
  // image. A disabled object under the pointer with just a hover background therefore shows that
  // one.
  if (!IsEnabled() && HasImage(kImageBackgroundDisabled)) {
    back = GetStateImage(kImageBackgroundDisabled);
  } else if (IsPressed() && HasImage(kImageBackgroundPressed)) {
    back = GetStateImage(kImageBackgroundPressed);
  } else if (lit && HasImage(kImageBackgroundHover)) {
    back = GetStateImage(kImageBackgroundHover);
  } else {
    back = GetStateImage(kImageBackground);
  }
  if (back) painter.DrawImageStretched(*back, r);
  if (const Platform::Image* overlay = GetStateImage(kImageOverlay)) painter.DrawImage(*overlay, x_, y_);
  // The empty test must come first, since frame_ indexes the list.
  if (!frames_.empty() && frames_[frame_]) painter.DrawImageStretched(*frames_[frame_], r);
  if (!text_.empty()) {
    painter.DrawString(textLayout_, text_, font_, format_, GetTextColourForState(),
                       {static_cast<double>(x_ + padLeft_), static_cast<double>(y_ + padTop_),
                        static_cast<double>(width_ - padRight_ - padLeft_),
                        static_cast<double>(GetContentHeight() - padBottom_ - padTop_)});
  }
  for (Object* child : GetChildren()) child->Paint(painter);
  // Drawn after the children so that they do not cover the outline.
  if (backgroundOn_) painter.DrawRectangle(kBackgroundOutline, 1.0, r);
}

}  // namespace WTLWidgets
