#include "app/gui/run_end_relay.h"

#include "platform/window/message_loop.h"
#include "platform/window/window.h"

namespace OrvaInstaller {
namespace {

using namespace Platform::Win32;

constexpr wchar_t kRelayClassName[] = L"RunEndRelay";
constexpr std::uint32_t kEndRunMessage = WM_USER + 1;

}  // namespace

RunEndRelay::RunEndRelay(RunEnding& ending, std::function<void()> close) : close_(std::move(close)) {
  Platform::RegisterClassW(kRelayClassName, &RunEndRelay::Procedure);
  window_ = Platform::CreateWindowExW(0, kRelayClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, 0);
  Platform::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<std::intptr_t>(this));
  const Platform::HWND window = window_;
  registration_ = ending.AddStopper([window] { Platform::PostMessageW(window, kEndRunMessage, 0, 0); });
}

RunEndRelay::~RunEndRelay() {
  registration_.reset();
  Platform::DestroyWindow(window_);
}

Platform::LRESULT RunEndRelay::Procedure(Platform::HWND window, std::uint32_t message, Platform::WPARAM wParam,
                                         Platform::LPARAM lParam) {
  if (message == kEndRunMessage) {
    if (auto* relay = reinterpret_cast<RunEndRelay*>(Platform::GetWindowLongPtrW(window, GWLP_USERDATA))) {
      relay->close_();
      Platform::PostQuitMessage(0);
    }
    return 0;
  }
  return Platform::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace OrvaInstaller
