#pragma once
// A person in a dialog that the page's thread runs modally: `open` acts on
// the page (it returns once the dialog has ended), while `act` drives the
// dialog, of the type expected, from a thread of its own. A step that failed
// leaves the dialog open: it is closed then, so the page's thread comes back
// and the test reports instead of hanging.

#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "platform/window/message_loop.h"
#include "platform/window/window.h"
#include "support/wizard/dialog_watcher.h"

namespace WizardTest {

template <typename Dialog>
void ActInDialog(const std::function<void()>& open, const std::function<void(Platform::HWND, Dialog&)>& act) {
  DialogWatcher watcher;
  std::thread person([&] {
    const Platform::HWND window = watcher.Next();
    ASSERT_NE(window, nullptr) << "no dialog came";
    if (auto* dialog = dynamic_cast<Dialog*>(ShownDialogOf(window))) {
      act(window, *dialog);
    } else {
      ADD_FAILURE() << "the dialog is not the one expected";
    }
    if (Platform::IsWindowVisible(window)) Platform::PostMessageW(window, Platform::Win32::WM_CLOSE, 0, 0);
  });
  open();
  person.join();
}

}  // namespace WizardTest
