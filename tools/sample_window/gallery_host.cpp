/*
 * Passes edit notifications and text colour requests on to the hint box that owns the control.
 * Both messages carry the control's window in lParam, and the box is looked up in the widget tree
 * each time, so no table of controls has to follow widgets being added or removed. What is not
 * handled goes to HostRoot.
 */
#include "gallery_host.h"

#include "platform/window/controls.h"
#include "platform/window/gdi.h"
#include "ui/widgets/edit/hint_edit_box_widget.h"

namespace SampleWindow {

using namespace Platform::Win32;

namespace {

// The hint box under the object whose control is the window; null for none.
WTLWidgets::HintEditBoxWidget* FindHintBoxOfControl(WTLWidgets::Object& object, Platform::HWND control) {
  auto* box = dynamic_cast<WTLWidgets::HintEditBoxWidget*>(&object);
  if (box && box->GetControlWindow() == control) return box;
  for (WTLWidgets::Object* child : object.GetChildren()) {
    if (WTLWidgets::HintEditBoxWidget* found = FindHintBoxOfControl(*child, control)) return found;
  }
  return nullptr;
}

}  // namespace

GalleryHost::GalleryHost(std::uint32_t background)
    : HostRoot(nullptr, background), white_(Platform::CreateSolidBrush(Platform::RGB(255, 255, 255))) {}

GalleryHost::~GalleryHost() { Platform::DeleteObject(white_); }

Platform::LRESULT GalleryHost::HandleMessage(std::uint32_t message, Platform::WPARAM wParam, Platform::LPARAM lParam) {
  auto control = reinterpret_cast<Platform::HWND>(lParam);
  if (message == WM_COMMAND && control) {
    // The notification code is the high word of wParam: 0x010003E9 gives 0x0100, EN_SETFOCUS, for
    // control 0x03E9.
    auto code = static_cast<std::uint32_t>(wParam >> 16);
    if (code == EN_SETFOCUS || code == EN_KILLFOCUS) {
      if (WTLWidgets::HintEditBoxWidget* box = FindHintBoxOfControl(*this, control)) {
        code == EN_SETFOCUS ? box->OnSetFocus() : box->OnKillFocus();
      }
      return 0;
    }
  }
  if (message == WM_CTLCOLOREDIT) {
    if (WTLWidgets::HintEditBoxWidget* box = FindHintBoxOfControl(*this, control)) {
      box->ApplyTextColour(reinterpret_cast<Platform::HDC>(wParam));
    }
    // The host keeps this brush until its destructor, so painting makes none per message.
    return reinterpret_cast<Platform::LRESULT>(white_);
  }
  return HostRoot::HandleMessage(message, wParam, lParam);
}

}  // namespace SampleWindow
