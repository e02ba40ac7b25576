#pragma once
// Helpers the wizard's tests share: running what is queued, and recorders
// of the shell opener and of window drags.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/window/message_loop.h"
#include "platform/window/presenter.h"
#include "platform/window/shell_open.h"
#include "platform/window/headless.h"
#include "platform/window/window.h"
#include "ui/widgets/dialog/base_dialog.h"

namespace WizardTest {

// Dispatches what the calling thread's queue holds now.
inline void Pump() {
  Platform::MSG m;
  while (Platform::PeekMessageW(&m, Platform::Win32::PM_REMOVE)) Platform::DispatchMessageW(m);
}

// Records what would be opened, for the life of the object.
class RecordingOpener : public Platform::ShellOpener {
 public:
  RecordingOpener() { previous_ = Platform::SetShellOpener(this); }
  ~RecordingOpener() override { Platform::SetShellOpener(previous_); }
  bool Open(const Platform::ShellOpenRequest& request) override {
    requests.push_back(request);
    files.push_back(request.file);
    return true;
  }
  std::vector<Platform::ShellOpenRequest> requests;
  std::vector<std::wstring> files;

 private:
  Platform::ShellOpener* previous_;
};

// A presenter that only records the windows whose drag began.
class DragRecorder : public Platform::WindowPresenter {
 public:
  DragRecorder() { Platform::SetWindowPresenter(this); }
  ~DragRecorder() override { Platform::SetWindowPresenter(nullptr); }
  void TopLevelChanged(Platform::HWND) override {}
  void TopLevelDestroyed(Platform::HWND) override {}
  void SurfacePainted(Platform::HWND, const Platform::RECT&) override {}
  void BeginDrag(Platform::HWND window) override { drags.push_back(window); }
  std::vector<Platform::HWND> drags;
};

// Signals each interaction dialog that the UI thread shows, so the test
// answers it with keys.
class DialogWatcher : public Platform::WindowPresenter {
 public:
  DialogWatcher() { Platform::SetWindowPresenter(this); }
  ~DialogWatcher() override { Platform::SetWindowPresenter(nullptr); }
  void TopLevelChanged(Platform::HWND window) override {
    if (Platform::GetClassNameW(window) != OrvaInstaller::kDialogClass || !Platform::IsWindowVisible(window)) return;
    if (Platform::GetWindowLongPtrW(window, Platform::Win32::GWLP_USERDATA) == 0) return;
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
