/*
 * Builds a fixed-width dialog whose countdown is worked out afresh from the clock at each refresh,
 * so late or merged timer ticks cannot make it drift. The constructor makes the widgets and the
 * first label text; OnInitDialog then sizes the window, fills the two boxes and starts the timer.
 * Each tick comes back through HandleMessage to UpdateCodeLabel, which hands the stored lifetime
 * and start time to RegistrationCodeLabelText. A command other than the drag stops the timer and
 * ends the dialog.
 */
#include "ui/wizard/device_flow/registration_info_dialog.h"

#include <cstdio>

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "platform/threading/clock.h"
#include "platform/window/message_loop.h"
#include "platform/window/window.h"
#include "ui/widgets/chrome/chrome_fonts.h"
#include "ui/widgets/chrome/window_buttons.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/dpi.h"
#include "ui/widgets/factory/widget_factory.h"
#include "ui/wizard/dialogs/dialog_frame.h"
#include "ui/wizard/ids/command_ids.h"

namespace OrvaInstaller {

using namespace Platform::Win32;

namespace {

constexpr float kInfoTitlePoints = 19;
constexpr float kInfoBoxPoints = 10;
constexpr float kInfoButtonPoints = 11;
// Half the label's one-second step, so a tick that comes a little late does not make the countdown
// skip a second.
constexpr std::uint32_t kInfoTimerPeriodMs = 500;

using WTLWidgets::ScreenX;
using WTLWidgets::ScreenY;
std::wstring InfoText(const Common::MessageKey& key) { return Common::GetLocalizedString(key); }

}  // namespace

// Builds the label in two steps: first the state (expired, or the time left), then the sentence
// around it. With expiresIn 900, obtained 1000 and now 1075, 75 seconds have passed and 825
// remain, shown as 00:13:45. All three values must be in seconds, and both times from the same
// clock.
std::wstring RegistrationCodeLabelText(std::int32_t expiresIn, std::int64_t obtained, std::int64_t now) {
  const std::int64_t elapsed = now - obtained;
  std::wstring state;
  // The comparison is strict: when elapsed equals expiresIn the label still reads 00:00:00, and it
  // turns to expired one second later. Zero is tested separately because it marks the lack of a
  // code, whatever the lifetime says.
  if (obtained == 0 || elapsed > expiresIn) {
    state = InfoText(Common::Msg::RegistrationInfoExpired);
  } else {
    const std::int64_t remaining = expiresIn - elapsed;
    char time[32];
    // Minutes and seconds wrap at 60 but hours do not, so 100 hours or more simply print more
    // digits. The casts make the arguments match %lld on platforms where std::int64_t is not long
    // long.
    std::snprintf(time, sizeof time, "%02lld:%02lld:%02lld", static_cast<long long>(remaining / 3600),
                  static_cast<long long>(remaining / 60 % 60), static_cast<long long>(remaining % 60));
    state = Common::Format(InfoText(Common::Msg::RegistrationInfoExpiresIn), Common::Utf8ToWString(time));
  }
  return Common::Format(InfoText(Common::Msg::RegistrationInfoCode), state);
}

// Creates the children from top to bottom, in the order they are stacked: title, line, content,
// button. The boxes stay empty here and get their texts in OnInitDialog.
RegistrationInfoDialog::RegistrationInfoDialog(WTLWidgets::Object* parent,
                                               const RegistrationRestApi::DeviceAuthorizationData& data,
                                               std::int64_t obtained)
    : BaseDialog(parent), data_(data), obtained_(obtained) {
  debugName_ = L"::RegistrationInfoDialog";
  SetBackgroundColour(BackgroundColour);
  width_ = ScreenX(384);
  SetWidth(width_);
  SetFixedWidth(width_);

  auto* header = new WTLWidgets::ObjectHorizontalPacker(this);
  header->SetHeight(ScreenY(56));
  header->SetFixedHeight(ScreenY(56));
  header->Show();
  WTLWidgets::Object* band = WidgetFactory::CreateFiller(header, ScreenX(352), ScreenY(56), White);
  band->SetPadding(ScreenX(16), ScreenX(16), 0, 0);
  band->SetText(InfoText(Common::Msg::RegistrationInfoTitle));
  band->SetTextColour(TextColour);
  band->SetFontFamily(TitleFontFamily());
  band->SetFontSize(kInfoTitlePoints);
  band->SetTextAlignment(Platform::TextAlign::Near);
  band->Show();
  WidgetFactory::CreateFiller(this, 0, ScreenY(2), LineColour)->Show();

  // What is left between the side paddings: 384 - 2 * 24 = 336 design units, the width the two
  // boxes are given as well, so labels and boxes line up.
  const std::int32_t inner = width_ - 2 * ScreenX(24);
  auto* content = new WTLWidgets::ObjectVerticalPacker(this);
  content->SetPadding(ScreenX(24), ScreenX(24), ScreenY(16), ScreenY(16));
  content->Show();
  auto addLabel = [&](const std::wstring& text) {
    WTLWidgets::Label* label = WidgetFactory::CreateLabel(content, text);
    label->SetWidth(inner);
    label->SetFixedWidth(inner);
    label->SetTextAlignment(Platform::TextAlign::Near);
    label->Show();
    return label;
  };
  addLabel(InfoText(Common::Msg::RegistrationInfoText));
  content->AddSpacer(0, ScreenY(8), 0);
  addLabel(InfoText(Common::Msg::RegistrationInfoLink));
  addressBox_ = WidgetFactory::CreateEditBox(content, kRegistrationInfoAddressControl, ScreenX(336), ScreenY(32),
                                             TextFontFamily(), kInfoBoxPoints, false);
  content->AddSpacer(0, ScreenY(8), 0);
  // Created empty to hold its place above the code box; UpdateCodeLabel supplies the text.
  codeLabel_ = addLabel(std::wstring());
  codeBox_ = WidgetFactory::CreateEditBox(content, kRegistrationInfoCodeControl, ScreenX(336), ScreenY(32),
                                          TextFontFamily(), kInfoBoxPoints, false);

  const std::int32_t buttonWidth = ScreenX(160);
  auto* bottom = new WTLWidgets::ObjectVerticalPacker(this);
  // Equal side paddings centre the button: (384 - 160) / 2 = 112 design units on each side.
  bottom->SetPadding((width_ - buttonWidth) / 2, (width_ - buttonWidth) / 2, 0, ScreenY(24));
  bottom->Show();
  close_ = WidgetFactory::CreateAlternateButton(bottom, InfoText(Common::Msg::CompletedClose), kCloseCommand,
                                                buttonWidth, buttonWidth, ScreenY(48), kInfoButtonPoints,
                                                TextFontFamily());
  close_->Show();
  // Needs codeLabel_, so it comes after the content is built. Setting the text here means the
  // label is not empty when OnInitDialog measures the dialog's height.
  UpdateCodeLabel();
}

void RegistrationInfoDialog::UpdateCodeLabel() {
  // The clock gives nanoseconds; the division brings it to the whole seconds that obtained_ is
  // kept in.
  codeLabel_->SetText(
      RegistrationCodeLabelText(data_.expiresIn, obtained_, Platform::GetSystemTimeNs() / 1000000000));
}

// Gives the window its size and place first, then fills the boxes, and calls Arrange once all the
// texts are in.
std::intptr_t RegistrationInfoDialog::OnInitDialog() {
  BaseDialog::OnInitDialog();
  FitAndCentreOnOwner(*this, width_);
  addressBox_->SetEditText(Common::Utf8ToWString(data_.verificationUri));
  codeBox_->SetEditText(Common::Utf8ToWString(data_.userCode));
  addressBox_->SetReadOnly();
  codeBox_->SetReadOnly();
  UpdateCodeLabel();
  Arrange();
  // Started last, when the widgets a tick touches are ready. The id comes back as the wParam of
  // WM_TIMER, and OnCommand uses the same id to stop the timer.
  Platform::SetTimer(GetHostWindow(), kCountdownTimer, kInfoTimerPeriodMs);
  return 0;
}

bool RegistrationInfoDialog::OnCommand(std::uint32_t id, bool) {
  // Has to be tested first: the drag id is 0, and falling through would end the dialog with 0, the
  // result that stands for closing without a button.
  if (id == kDragCommand) {
    Platform::SendMessageW(GetHostWindow(), WM_SYSCOMMAND, kMoveByCaption, 0);
    return true;
  }
  // Stopped before EndDialog, so no new tick is set off while the dialog is going away.
  Platform::KillTimer(GetHostWindow(), kCountdownTimer);
  EndDialog(id);
  return true;
}

void RegistrationInfoDialog::OnLeftButtonDown(std::int32_t x, std::int32_t y) {
  // Only CLOSE takes a press; the text and the boxes' surroundings do nothing.
  if (close_->IsVisibleInTree() && WTLWidgets::HitTest(*close_, x, y)) BaseDialog::OnLeftButtonDown(x, y);
}

Platform::LRESULT RegistrationInfoDialog::HandleMessage(std::uint32_t message, Platform::WPARAM wParam,
                                                        Platform::LPARAM lParam) {
  // Every WM_TIMER ends here, whatever its id, so a timer added to the base class would not get
  // its ticks in this dialog.
  if (message == WM_TIMER) {
    if (wParam == kCountdownTimer) UpdateCodeLabel();
    return 0;
  }
  return BaseDialog::HandleMessage(message, wParam, lParam);
}

}  // namespace OrvaInstaller
