#pragma once
#include <vector>

#include "platform/window/presenter.h"

namespace WizardTest {

// Takes the window system's presenter for its life and records only the
// windows whose drag began.
class DragRecorder : public Platform::WindowPresenter {
 public:
  DragRecorder() { Platform::SetWindowPresenter(this); }
  ~DragRecorder() override { Platform::SetWindowPresenter(nullptr); }
  DragRecorder(const DragRecorder&) = delete;
  DragRecorder& operator=(const DragRecorder&) = delete;
  void TopLevelChanged(Platform::HWND) override {}
  void TopLevelDestroyed(Platform::HWND) override {}
  void SurfacePainted(Platform::HWND, const Platform::RECT&) override {}
  void BeginDrag(Platform::HWND window) override { drags.push_back(window); }
  std::vector<Platform::HWND> drags;
};

}  // namespace WizardTest
