#include <exception>

#include "platform/window/gdi.h"
#include "platform/window/message_loop.h"
#include "platform/window/window.h"
#include "ui/wizard/frame/wizard_base.h"

// The wizard's own message map (before the dialog base's), and dialogs that
// other threads ask for.
namespace OrvaInstaller {

using namespace Platform::Win32;

namespace {

constexpr std::uint32_t kStepMessage2 = 0x0400 + 2;
constexpr std::uint32_t kStepMessage3 = 0x0400 + 3;
constexpr std::uint32_t kStepMessage4 = 0x0400 + 4;
constexpr std::uint32_t kEditSetFocus = 0x0100;   // EN_SETFOCUS
constexpr std::uint32_t kEditKillFocus = 0x0200;  // EN_KILLFOCUS
constexpr std::uint32_t kEditChange = 0x0300;     // EN_CHANGE

// What a waiting thread's request carries: the maker, and the exception it
// threw, handed back to the sender instead of unwinding the window procedure.
struct DialogRequest {
  const DialogMaker* maker;
  std::exception_ptr error;
};

Platform::HBRUSH EditBackgroundBrush() {
  static const Platform::HBRUSH brush = Platform::CreateSolidBrush(Platform::RGB(255, 255, 255));
  return brush;
}

}  // namespace

std::intptr_t WizardBase::RequestDialog(Platform::HWND wizard, std::uint32_t message, const DialogMaker& maker) {
  DialogRequest request{&maker, nullptr};
  const Platform::LRESULT result =
      Platform::SendMessageW(wizard, message, reinterpret_cast<Platform::WPARAM>(&request), 0);
  if (request.error) std::rethrow_exception(request.error);
  return result;
}

Platform::LRESULT WizardBase::RunRequestedDialog(Platform::WPARAM wParam) {
  auto* request = reinterpret_cast<DialogRequest*>(wParam);
  if (!request || !request->maker) return 0;
  try {
    std::shared_ptr<BaseDialog> dialog = (*request->maker)();
    if (!dialog) throw std::bad_function_call();
    return RunModalDialog(*dialog);
  } catch (...) {
    request->error = std::current_exception();
    return 0;
  }
}

void WizardBase::HandleEditNotification(std::uint32_t code, std::uint32_t id) {
  auto* handler = dynamic_cast<ControlEventsHandler*>(GetCurrentPage());
  if (!handler) return;
  if (code == kEditChange) handler->OnEditChange(id);
  if (code == kEditSetFocus) handler->OnEditSetFocus(id);
  if (code == kEditKillFocus) handler->OnEditKillFocus(id);
}

Platform::LRESULT WizardBase::HandleMessage(std::uint32_t message, Platform::WPARAM wParam, Platform::LPARAM lParam) {
  switch (message) {
    case WM_ACTIVATE:
      if ((wParam & 0xFFFF) == WA_ACTIVE) shadow_.Refresh(true);
      return 0;
    case WM_SETFOCUS:
      return 0;
    case WM_CLOSE:
      // The window manager, Alt+F4 and the shadow close through the question.
      RequestClose();
      return 0;
    case WM_COMMAND: {
      const auto code = static_cast<std::uint32_t>(wParam >> 16 & 0xFFFF);
      if (code == kEditChange || code == kEditSetFocus || code == kEditKillFocus) {
        HandleEditNotification(code, static_cast<std::uint32_t>(wParam & 0xFFFF));
        return 0;
      }
      break;
    }
    case WM_TIMER:
      OnTimer(wParam);
      return 0;
    case WM_CTLCOLOREDIT:
      if (auto* handler = dynamic_cast<ControlEventsHandler*>(GetCurrentPage())) {
        auto control = reinterpret_cast<Platform::HWND>(lParam);
        handler->OnEditCtlColor(static_cast<std::uint32_t>(Platform::GetWindowLongPtrW(control, GWLP_ID)),
                                reinterpret_cast<Platform::HDC>(wParam));
      }
      return reinterpret_cast<Platform::LRESULT>(EditBackgroundBrush());
    case kStepMessage2:
      OnStepMessage2();
      return 0;
    case kStepMessage3:
      OnStepMessage3();
      return 0;
    case kStepMessage4:
      OnStepMessage4();
      return 0;
    case kInteractionDialogMessage:
    case kRetryDialogMessage:
      return RunRequestedDialog(wParam);
    default:
      break;
  }
  return BaseDialog::HandleMessage(message, wParam, lParam);
}

}  // namespace OrvaInstaller
