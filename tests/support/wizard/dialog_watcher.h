#pragma once
// The wizard's modal dialogs as the test meets them: the dialog object of a
// shown dialog window, a watcher that hands the test each dialog the UI
// thread shows, and answers given from the keyboard (Tab to the n-th button,
// Enter presses it). The program must link the wizard.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/window/headless.h"
#include "platform/window/presenter.h"
#include "platform/window/window.h"
#include "ui/widgets/dialog/base_dialog.h"

namespace WizardTest {

// The dialog of a window of the dialogs' class that shows; null for any other
// window.
inline OrvaInstaller::BaseDialog* ShownDialogOf(Platform::HWND window) {
  if (Platform::GetClassNameW(window) != OrvaInstaller::kDialogClass || !Platform::IsWindowVisible(window)) {
    return nullptr;
  }
  return reinterpret_cast<OrvaInstaller::BaseDialog*>(
      Platform::GetWindowLongPtrW(window, Platform::Win32::GWLP_USERDATA));
}

// Takes the window system's presenter for its life and signals each dialog
// the UI thread shows (the wizard's own window left out), so the test answers
// it with keys.
class DialogWatcher : public Platform::WindowPresenter {
 public:
  DialogWatcher() { Platform::SetWindowPresenter(this); }
  ~DialogWatcher() override { Platform::SetWindowPresenter(nullptr); }
  DialogWatcher(const DialogWatcher&) = delete;
  DialogWatcher& operator=(const DialogWatcher&) = delete;

  void TopLevelChanged(Platform::HWND window) override {
    if (!ShownDialogOf(window)) return;
    std::lock_guard lock(mutex_);
    if (window == wizard_ || seen_.count(window)) return;
    seen_.insert(window);
    shown_.push_back(window);
    changed_.notify_all();
  }
  void TopLevelDestroyed(Platform::HWND) override {}
  void SurfacePainted(Platform::HWND, const Platform::RECT&) override {}
  void BeginDrag(Platform::HWND) override {}
  void SetWizard(Platform::HWND wizard) {
    std::lock_guard lock(mutex_);
    wizard_ = wizard;
  }
  // The next dialog shown; null when none shows within a minute, so that a
  // test whose dialog never comes fails instead of hanging.
  Platform::HWND Next() {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, std::chrono::seconds(60), [&] { return taken_ < shown_.size(); })) return nullptr;
    return shown_[taken_++];
  }
  std::size_t Count() {
    std::lock_guard lock(mutex_);
    return shown_.size();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::set<Platform::HWND> seen_;
  std::vector<Platform::HWND> shown_;
  std::size_t taken_ = 0;
  Platform::HWND wizard_ = nullptr;
};

// Presses the n-th button of the shown dialog from the keyboard.
inline void Answer(Platform::HWND dialog, int button) {
  for (int i = 0; i <= button; ++i) ASSERT_TRUE(Platform::InjectKeyPress(dialog, Platform::Win32::VK_TAB));
  ASSERT_TRUE(Platform::InjectKeyPress(dialog, Platform::Win32::VK_RETURN));
}

}  // namespace WizardTest

namespace PagesTest {

// Presses, from a thread of its own, the n-th button of the next dialog the
// watcher sees; join it once the dialog has been answered.
inline std::thread AnswerNextDialog(WizardTest::DialogWatcher& watcher, int button) {
  return std::thread([&watcher, button] {
    const Platform::HWND dialog = watcher.Next();
    if (dialog != nullptr) WizardTest::Answer(dialog, button);
  });
}

}  // namespace PagesTest
