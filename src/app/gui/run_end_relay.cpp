/*
 * Hands a stop request over to the window's thread through a posted message, so the requesting
 * thread neither runs the close callback nor waits for it. The relay is made and destroyed on that
 * one thread, whose message loop delivers the request.
 */
#include "app/gui/run_end_relay.h"

#include "platform/window/message_loop.h"
#include "platform/window/window.h"
#include "platform/window/window_owner.h"

namespace OrvaInstaller {
namespace {

using namespace Platform::Win32;

constexpr wchar_t kRelayClassName[] = L"RunEndRelay";
constexpr std::uint32_t kEndRunMessage = WM_USER + 1;

}  // namespace

RunEndRelay::RunEndRelay(RunEnding& ending, std::function<void()> close) : close_(std::move(close)) {
  Platform::RegisterClassW(kRelayClassName,
                           &Platform::OwnedWindow::Procedure<RunEndRelay, &RunEndRelay::HandleMessage>);
  window_ = Platform::CreateWindowExW(0, kRelayClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, 0);
  Platform::OwnedWindow::Attach(window_, this);
  const Platform::HWND window = window_;
  // Registered last, since a request may already be pending and the window it is posted to must
  // exist and be attached by then.
  registration_ = ending.AddStopper([window] { Platform::PostMessageW(window, kEndRunMessage, 0, 0); });
}

RunEndRelay::~RunEndRelay() {
  registration_.reset();
  Platform::DestroyWindow(window_);
}

Platform::LRESULT RunEndRelay::HandleMessage(std::uint32_t message, Platform::WPARAM wParam,
                                             Platform::LPARAM lParam) {
  if (message != kEndRunMessage) return Platform::DefWindowProcW(window_, message, wParam, lParam);
  close_();
  Platform::PostQuitMessage(0);
  return 0;
}

}  // namespace OrvaInstaller
