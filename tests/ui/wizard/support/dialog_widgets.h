#pragma once
// Where a person presses the widgets of the wizard's dialogs, in the dialog's
// client coordinates, and the rows of its list dialogs found by their text.

#include <string>
#include <vector>

#include "platform/window/message_loop.h"
#include "platform/window/window.h"
#include "ui/widgets/object.h"

namespace WizardTest {

// The middle of the widget.
inline Platform::POINT CentreOf(WTLWidgets::Object& object) {
  return {object.GetX() + object.GetCurrentWidth() / 2, object.GetY() + object.GetContentHeight() / 2};
}
// A link takes presses on its text only, which starts at its left edge.
inline Platform::POINT TextStartOf(WTLWidgets::Object& link) {
  return {link.GetX() + 8, link.GetY() + link.GetContentHeight() / 2};
}

// A press near the left edge of the widget (a row's text, a button), sent to
// the dialog's window: it is handled, and the dialog changed, when the call
// returns.
inline void PressInDialog(Platform::HWND dialog, WTLWidgets::Object* widget) {
  const Platform::LPARAM point =
      Platform::MakePointParam(widget->GetX() + 4, widget->GetY() + widget->GetContentHeight() / 2);
  Platform::SendMessageW(dialog, Platform::Win32::WM_LBUTTONDOWN, 0, point);
  Platform::SendMessageW(dialog, Platform::Win32::WM_LBUTTONUP, 0, point);
}

// The row showing the text; null when none does.
inline WTLWidgets::Object* RowWithText(const std::vector<WTLWidgets::Object*>& rows, const std::wstring& text) {
  for (WTLWidgets::Object* row : rows) {
    if (row->GetText() == text) return row;
  }
  return nullptr;
}

}  // namespace WizardTest
