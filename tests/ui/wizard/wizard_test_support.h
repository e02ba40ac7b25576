#pragma once
// Helpers the wizard's tests share: running what is queued, and recorders
// of the shell opener and of window drags.

#include <string>
#include <vector>

#include "platform/window/message_loop.h"
#include "platform/window/presenter.h"
#include "platform/window/shell_open.h"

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

}  // namespace WizardTest
