/*
 * Turns a label into a button at construction by setting its id, focus mode, centring and click
 * mode.
 */
#include "ui/widgets/buttons/button.h"

namespace WTLWidgets {

Button::Button(Object* parent, const std::wstring& text, std::uint32_t commandId) : Label(parent, text) {
  debugName_ = L"::Button";
  SetId(commandId);
  SetFocusMode(1);
  SetTextAlignment(Platform::TextAlign::Centre);
  SetLineAlignment(Platform::TextAlign::Centre);
  SetClickMode(2);
}

}  // namespace WTLWidgets
