#pragma once
#include <cstdint>

#include "platform/window/gdi.h"
#include "platform/window/window_types.h"
#include "ui/widgets/host_root.h"

namespace SampleWindow {

// The gallery's window, answering its edit controls as a wizard page's host
// does: a hint box hears of its control's EN_SETFOCUS and EN_KILLFOCUS and
// picks the text colour of WM_CTLCOLOREDIT (grey hint, dark value); every edit
// control gets a white brush.
class GalleryHost : public WTLWidgets::HostRoot {
 public:
  explicit GalleryHost(std::uint32_t background);
  ~GalleryHost() override;

 protected:
  Platform::LRESULT HandleMessage(std::uint32_t message, Platform::WPARAM wParam, Platform::LPARAM lParam) override;

 private:
  Platform::HBRUSH white_;
};

}  // namespace SampleWindow
