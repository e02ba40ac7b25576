#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/window/window_types.h"

// Gallery pages that are windows of their own: each interaction dialog kind
// and the wizard frame in its states (a placeholder page, the issues page,
// the completed page).
namespace SampleWindow {

class GalleryWindow {
 public:
  virtual ~GalleryWindow() = default;
  // Makes the window, laid out and hidden.
  virtual Platform::HWND Create() = 0;
  // Runs it modally until it ends (on a display).
  virtual std::intptr_t Run() = 0;
};

struct GalleryWindowPage {
  std::string name;
  std::unique_ptr<GalleryWindow> (*make)();
};

const std::vector<GalleryWindowPage>& GalleryWindowPages();

}  // namespace SampleWindow
