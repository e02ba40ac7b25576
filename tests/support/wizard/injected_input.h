#pragma once
// A person's mouse and keyboard on the wizard's windows, injected as input of
// the window system; what the calling thread's queue then holds is run before
// the call returns. The program must link the wizard.

#include <string>

#include <gtest/gtest.h>

#include "platform/window/headless.h"
#include "platform/window/message_loop.h"
#include "platform/window/window.h"
#include "support/message_pump.h"
#include "support/wizard/visible_widgets.h"
#include "ui/widgets/edit/edit_box_widget.h"

namespace PagesTest {

// A click (press and release) in the middle of the widget, in the window that
// hosts its tree.
inline void Click(Platform::HWND window, const Widget& widget) {
  const std::int32_t x = widget.x + widget.width / 2, y = widget.y + widget.height / 2;
  ASSERT_TRUE(Platform::InjectMouse(window, Platform::Win32::WM_LBUTTONDOWN, x, y));
  ASSERT_TRUE(Platform::InjectMouse(window, Platform::Win32::WM_LBUTTONUP, x, y));
  TestSupport::PumpQueuedMessages();
}

// A click on the start of the widget's text, where a person aims at a
// left-aligned caption wider than its words (the name of a radio button or
// check box).
inline void ClickTextStart(Platform::HWND window, Widget widget) {
  widget.width = 8;
  Click(window, widget);
}

// Replaces the box's text the way a person does: clicks into it, clears it,
// types each character and leaves it for `leaveTo`. Fails the test when the
// box is not shown.
inline void TypeInto(WTLWidgets::EditBoxWidget& box, const std::wstring& text, Platform::HWND leaveTo) {
  ASSERT_TRUE(box.IsVisibleInTree()) << "the edit box is hidden";
  const Platform::HWND control = box.GetControlWindow();
  Platform::SetFocus(control);
  Platform::SetWindowTextW(control, L"");
  for (wchar_t c : text) Platform::SendMessageW(control, Platform::Win32::WM_CHAR, c, 0);
  Platform::SetFocus(leaveTo);
  TestSupport::PumpQueuedMessages();
}

}  // namespace PagesTest
