#include "platform/window/controls.h"
#include "platform/window/gdi.h"
#include "platform/window/message_loop.h"
#include "platform/window/window.h"
#include "ui/widgets/edit/rich_edit_widget.h"
#include "ui/wizard/frame/wizard_base.h"
#include "ui/wizard/relay/dialog_request.h"

// The wizard's own message map (before the dialog base's), and dialogs that
// other threads ask for.
namespace OrvaInstaller {

using namespace Platform::Win32;

namespace {

constexpr std::uint32_t kEditSetFocus = 0x0100;   // EN_SETFOCUS
constexpr std::uint32_t kEditKillFocus = 0x0200;  // EN_KILLFOCUS
constexpr std::uint32_t kEditChange = 0x0300;     // EN_CHANGE
// Notifications after which a control has scrolled: the tree redraws over it.
constexpr std::uint32_t kScrollNotifications[] = {0x0400, 0x0601, 0x0602};
constexpr std::uint32_t kMessageFilter = 0x0700;  // EN_MSGFILTER
constexpr std::uint32_t kHorizontalScroll = 0x0114;  // WM_HSCROLL
constexpr std::uint32_t kVerticalScroll = 0x0115;    // WM_VSCROLL

struct MessageFilterNotice {  // MSGFILTER
  Platform::NMHDR nmhdr;
  std::uint32_t msg = 0;
  Platform::WPARAM wParam = 0;
  Platform::LPARAM lParam = 0;
};

Platform::HBRUSH EditBackgroundBrush() {
  static const Platform::HBRUSH brush = Platform::CreateSolidBrush(Platform::RGB(255, 255, 255));
  return brush;
}

}  // namespace

std::intptr_t WizardBase::RequestDialog(Platform::HWND wizard, std::uint32_t message, const DialogMaker& maker) {
  return OrvaInstaller::RequestDialog(wizard, message, maker);
}

// A worker's request that comes while a dialog is open is answered once it
// has closed: its sender waits meanwhile, and reads the answer from the
// request. One from this thread cannot wait: it opens over the open dialog.
Platform::LRESULT WizardBase::RunRequestedDialog(Platform::WPARAM wParam, Platform::LPARAM lParam) {
  const auto answer = [this, wParam] {
    return AnswerDialogRequest(wParam, [this](BaseDialog& dialog) { return RunModalDialog(dialog); });
  };
  if (lParam == kAskedOnHostThread) return answer();
  WhenNoDialogIsOpen(answer);
  return 0;
}

void WizardBase::HandleEditNotification(std::uint32_t code, std::uint32_t id) {
  WizardPage* page = GetCurrentPage();
  if (!page) return;
  if (code == kEditChange) page->OnEditChange(id);
  if (code == kEditSetFocus) page->OnEditSetFocus(id);
  if (code == kEditKillFocus) page->OnEditKillFocus(id);
}

void WizardBase::HandleNotification(const Platform::NMHDR& header) {
  for (std::uint32_t code : kScrollNotifications) {
    if (header.code == code) Redraw();
  }
  if (header.code == kMessageFilter) {
    const auto& filter = reinterpret_cast<const MessageFilterNotice&>(header);
    if (filter.msg == kHorizontalScroll || filter.msg == kVerticalScroll) Redraw();
    return;
  }
  if (header.code != EN_LINK) return;
  const auto& link = reinterpret_cast<const Platform::ENLINK&>(header);
  WTLWidgets::RichEditWidget* owner = WTLWidgets::OwnerOfRichEditControl(header.hwndFrom);
  if (link.msg != WM_LBUTTONDOWN || !owner || link.chrg.cpMax <= link.chrg.cpMin) return;
  std::wstring text(static_cast<std::size_t>(link.chrg.cpMax - link.chrg.cpMin) + 1, L'\0');
  Platform::TEXTRANGEW range{link.chrg, text.data()};
  text.resize(static_cast<std::size_t>(
      Platform::SendMessageW(header.hwndFrom, EM_GETTEXTRANGE, 0, reinterpret_cast<Platform::LPARAM>(&range))));
  // Climbs to the dialog base, which opens only what it allows.
  owner->SendLink(text);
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
    case WM_NOTIFY:
      if (lParam) HandleNotification(*reinterpret_cast<const Platform::NMHDR*>(lParam));
      return 0;
    case WM_TIMER:
      OnTimer(wParam);
      return 0;
    case WM_CTLCOLOREDIT:
      if (WizardPage* page = GetCurrentPage()) {
        auto control = reinterpret_cast<Platform::HWND>(lParam);
        page->OnEditCtlColor(static_cast<std::uint32_t>(Platform::GetWindowLongPtrW(control, GWLP_ID)),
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
    case kCancelEnabledMessage:
      GetProgressPage()->SetCancelEnabled(wParam != 0);
      return 0;
    case kProgressReportedMessage:
      GetProgressPage()->ApplyReportedProgress();
      return 0;
    case kInteractionDialogRequest:
    case kRetryConnectionDialogRequest:
      return RunRequestedDialog(wParam, lParam);
    case kHeldWorkMessage:
      RunHeldWork();
      return 0;
    default:
      break;
  }
  return BaseDialog::HandleMessage(message, wParam, lParam);
}

}  // namespace OrvaInstaller
