#pragma once

// A shown 100x100 host root that records the commands its objects send, for
// tests that drive a widget tree through the headless window system.

#include <cstdint>
#include <vector>

#include "platform/window/message_loop.h"
#include "platform/window/window.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/host_root.h"

namespace WidgetsTest {

// Dispatches what the queue holds now.
inline void Pump() {
  Platform::MSG m;
  while (Platform::PeekMessageW(&m, Platform::Win32::PM_REMOVE)) Platform::DispatchMessageW(m);
}

class CommandRoot : public WTLWidgets::HostRoot {
 public:
  CommandRoot() : HostRoot(nullptr, OrvaInstaller::White) {
    Show();
    Place(0, 0, 100, 100);
    Platform::ShowWindow(GetHostWindow(), Platform::Win32::SW_SHOW);
  }
  ~CommandRoot() override { Pump(); }
  bool OnCommand(std::uint32_t id, bool) override {
    commands.push_back(id);
    return true;
  }
  // A key as the dialog manager gets it for the focused window.
  bool Key(std::uint32_t vk) {
    return Platform::IsDialogMessageW(GetHostWindow(), {Platform::GetFocus(), Platform::Win32::WM_KEYDOWN, vk, 0});
  }
  std::vector<std::uint32_t> commands;
};

}  // namespace WidgetsTest
