#pragma once
#include "platform/window/window_types.h"

// The half-transparent dark layer laid over the wizard while a modal dialog
// runs: a layered tool window of the wizard's rectangle filled with
// 0x8000204D. The dialog is made with the overlay as its owner, so it stays
// above it. UI thread only; the destructor destroys the window.
namespace OrvaInstaller {

inline constexpr wchar_t kOverlayClass[] = L"ORVAInstallerOverlay";

class DimmingOverlay {
 public:
  DimmingOverlay() = default;
  ~DimmingOverlay();
  DimmingOverlay(const DimmingOverlay&) = delete;
  DimmingOverlay& operator=(const DimmingOverlay&) = delete;

  // Makes the window when needed and covers the wizard with it.
  void Show(Platform::HWND wizard);
  // Hides the window and makes the wizard (when given) the active window
  // again, which gives the focus back to its window that had it.
  void Hide(Platform::HWND wizard);
  // Each modal run starts with a fresh overlay.
  void Destroy();
  Platform::HWND GetWindow() const { return overlay_; }
  bool IsShown() const;

 private:
  Platform::HWND overlay_ = nullptr;
};

}  // namespace OrvaInstaller
