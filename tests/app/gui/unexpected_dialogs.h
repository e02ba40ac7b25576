#pragma once
// A dialog that a road test does not answer would run its modal loop on the
// wizard's thread until the test program's time-out, and the test's wait for
// a page would never look again. While this guard is installed, such a dialog
// fails the test at once with the texts it shows, and the thread is told to
// quit: the dialog's loop and every later wait of the thread end at once.
// A test that expects a dialog answers it through its own watcher
// (WizardTest::DialogWatcher), which takes the window system's presenter
// over for its life; the guard is not restored after it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/strings/text_conversion.h"
#include "platform/window/message_loop.h"
#include "platform/window/presenter.h"
#include "platform/window/window.h"
#include "support/wizard/dialog_watcher.h"
#include "support/wizard/visible_widgets.h"
#include "ui/widgets/dialog/base_dialog.h"

namespace OrvaInstaller {

class UnexpectedDialogGuard : public Platform::WindowPresenter {
 public:
  // `wizard`: the window whose own showing is expected; may be null.
  explicit UnexpectedDialogGuard(Platform::HWND wizard) : wizard_(wizard) { Platform::SetWindowPresenter(this); }
  ~UnexpectedDialogGuard() override { Platform::SetWindowPresenter(nullptr); }
  UnexpectedDialogGuard(const UnexpectedDialogGuard&) = delete;
  UnexpectedDialogGuard& operator=(const UnexpectedDialogGuard&) = delete;

  // Called on the thread that shows the window, inside the dialog's loop.
  void TopLevelChanged(Platform::HWND window) override {
    BaseDialog* dialog = window == wizard_ ? nullptr : WizardTest::ShownDialogOf(window);
    if (dialog == nullptr) return;
    std::string texts;
    for (const PagesTest::Widget& widget : PagesTest::VisibleWidgets(dialog)) {
      if (!widget.text.empty()) texts += widget.kind + " '" + Common::WideToUtf8String(widget.text) + "'\n";
    }
    ADD_FAILURE() << "a dialog the test did not expect:\n" << texts;
    Platform::PostQuitMessage(0);
  }
  void TopLevelDestroyed(Platform::HWND) override {}
  void SurfacePainted(Platform::HWND, const Platform::RECT&) override {}
  void BeginDrag(Platform::HWND) override {}

 private:
  Platform::HWND wizard_;
};

}  // namespace OrvaInstaller
