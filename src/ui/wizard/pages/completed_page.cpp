/*
 * Shows the wizard's closing page and carries out what is ticked on it when it is closed. The
 * constructor builds the notes and check box rows up front, with the rows hidden. The setters then
 * record the kind, the console address and a deferred registration, and Show picks from these what
 * is visible. The close command reads the same fields again to restart the computer or open the
 * console, so the setters belong before Show.
 */
#include "ui/wizard/pages/completed_page.h"

#include <iterator>

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "core/security/accounts_shutdown.h"
#include "core/strings/format.h"
#include "files/paths/path_utilities.h"
#include "logging/record/log.h"
#include "platform/files/file_names.h"
#include "platform/window/shell_open.h"
#include "ui/widgets/chrome/chrome_fonts.h"
#include "ui/widgets/chrome/window_buttons.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/dpi.h"
#include "ui/widgets/factory/widget_factory.h"
#include "ui/widgets/image_cache.h"
#include "ui/widgets/text/link_markup.h"
#include "ui/widgets/text/link_open_policy.h"
#include "ui/wizard/pages/deferred_registration.h"

namespace OrvaInstaller {

namespace {

constexpr std::uint32_t kCompletedIcon = 1933;
constexpr std::uint32_t kCompletedWarningIcon = 1948;
constexpr int kShowNormal = 1;  // SW_SHOWNORMAL


using WTLWidgets::ScreenX;
using WTLWidgets::ScreenY;

// The title of each completion kind, by the kind's value.
const Common::MessageKey* const kCompletionTitles[] = {
    &Common::Msg::CompletedOperation,     &Common::Msg::CompletedModified,
    &Common::Msg::CompletedRepaired,      &Common::Msg::CompletedUpdate,
    &Common::Msg::CompletedUninstallation, &Common::Msg::CompletedInstallation,
    &Common::Msg::CompletedNothingToUninstall, &Common::Msg::CompletedRegistered,
};

// The label is fixed at the full width given, as centred text needs room around it to be seen as
// centred.
WTLWidgets::Label* CentredLabel(WTLWidgets::Object* parent, const std::wstring& text, std::int32_t width) {
  WTLWidgets::Label* label = WidgetFactory::CreateLabel(parent, text);
  label->SetTextAlignment(Platform::TextAlign::Centre);
  label->SetWidth(width);
  label->SetFixedWidth(width);
  return label;
}

std::wstring CompletedText(const Common::MessageKey& key) { return Common::GetLocalizedString(key); }

}  // namespace

// Lays out a 512 by 512 page from top to bottom: window buttons, icon, a content column of fixed
// height and the close button. The texts set here are defaults that the setters and Show may
// replace.
PageCompleted::PageCompleted(WTLWidgets::Object* parent, MessageDialogRunner showMessage)
    : CompletedPage(parent), showMessage_(std::move(showMessage)) {
  SetBackgroundColour(White);
  SetPadding(0, 0, 0, ScreenY(64));
  (new WindowButtons(this))->Show();
  AddSpacer(0, ScreenY(32), 0);
  WTLWidgets::Object* icon = AddCenteredIcon(kCompletedIcon);

  const std::int32_t margin = ScreenX(24);
  // The width left between the side margins: 512 - 2 * 24 = 464 before scaling.
  const std::int32_t inner = ScreenX(512) - 2 * margin;
  auto* content = new WTLWidgets::ObjectVerticalPacker(this);
  content->SetPadding(margin, margin, ScreenY(24), ScreenY(24));
  // The content takes the height that the fixed parts leave, which keeps the close button in place
  // whichever rows are shown. Before scaling this is 512 - 64 - 48 - 64 = 336 less the icon's
  // height; the 48 is the close button and the last 64 the bottom padding. A change to one of
  // those sizes must be made here too.
  const std::int32_t contentHeight =
      ScreenY(512) - 2 * ScreenY(32) - ScreenY(48) - ScreenY(64) - icon->GetFixedHeight();
  content->SetSize(ScreenX(512), contentHeight);
  content->SetFixedWidth(ScreenX(512));
  content->SetFixedHeight(contentHeight);
  content->Show();

  auto* titleRow = new WTLWidgets::ObjectHorizontalPacker(content);
  titleRow->Show();
  warningIcon_ = WTLWidgets::CreateIconObject(titleRow, kCompletedWarningIcon);
  warningIcon_->Hide();
  titleRow->AddSpacer(ScreenX(8), 0, 0);
  // Leaves room for the gap of 8 and the warning icon even while the icon is hidden, so the title
  // still fits when SetMessage shows it.
  title_ = CentredLabel(titleRow, CompletedText(Common::Msg::CompletedInstallation),
                        inner - ScreenX(8) - warningIcon_->GetFixedWidth());
  title_->Show();
  content->AddSpacer(0, ScreenY(16), 0);
  message_ = CentredLabel(content, CompletedText(Common::Msg::CompletedMachineAppears), inner);
  restartNote_ = CentredLabel(content, CompletedText(Common::Msg::CompletedRestartNote), inner);
  consoleText_ = WidgetFactory::CreateStaticText(content, inner, 0);
  consoleText_->SetCentered();
  consoleText_->Hide();
  content->AddSpacer(0, ScreenY(24), 0);
  consoleRow_ = new WTLWidgets::ObjectHorizontalPacker(content);
  consoleBox_ = WidgetFactory::CreateLabelledCheckBox(consoleRow_, CompletedText(Common::Msg::CompletedOpenConsole),
                                                      kOpenConsoleCommand);
  // Ticked from the start, even if the row never appears, so a tick alone does not mean that there
  // is a console to open; OnCommand tests the address as well.
  consoleBox_->SetChecked(true);
  consoleBox_->Show();
  consoleRow_->Hide();
  restartRow_ = new WTLWidgets::ObjectHorizontalPacker(content);
  restartBox_ = WidgetFactory::CreateLabelledCheckBox(restartRow_, CompletedText(Common::Msg::CompletedRestart),
                                                      kRestartBoxCommand);
  restartBox_->SetChecked(true);
  restartBox_->Show();
  restartRow_->Hide();

  auto* closeBox = new WTLWidgets::ObjectVerticalPacker(this);
  closeBox->SetPadding(ScreenX(64), ScreenX(64), 0, 0);
  closeBox->Show();
  const std::int32_t closeWidth = ScreenX(512 - 2 * 64);
  WidgetFactory::CreateAlternateButton(closeBox, CompletedText(Common::Msg::CompletedClose), kCloseCommand, closeWidth,
                                       closeWidth, ScreenY(48), 11, TextFontFamily())
      ->Show();
}

// The value is the index into the title table, so the table must keep the order of the
// enumeration. A value outside its eight entries, such as 8, is still stored but leaves the title
// as it was.
void PageCompleted::SetCompletionKind(CompletionKind kind) {
  kind_ = static_cast<int>(kind);
  if (kind_ >= 0 && kind_ < static_cast<int>(std::size(kCompletionTitles))) title_->SetText(CompletedText(*kCompletionTitles[kind_]));
}

// An empty address is ignored and does not clear one set earlier.
void PageCompleted::SetConsoleAddress(const std::wstring& address) {
  if (address.empty()) return;
  consoleAddress_ = address;
  // Only the displayed text is escaped, because it goes into link markup; consoleAddress_ keeps
  // the raw form, which OnCommand opens.
  const std::wstring shown = WTLWidgets::EscapeLinkMarkup(address);
  consoleText_->SetText(Common::Format(CompletedText(Common::Msg::CompletedConsoleAddress), shown, shown));
  consoleText_->Show();
}

void PageCompleted::SetDeferredRegistrationAddress(const std::string& addressUtf8) {
  deferredAddress_ = addressUtf8;
  // A flag of its own, so a deferral counts even when the address is empty.
  registrationDeferred_ = true;
}

// Turns the page into its "not registered" form. The title depends on kind_, so SetCompletionKind
// has to come first; called afterwards, it would also overwrite this title with the plain one.
void PageCompleted::SetMessage(const std::wstring& message) {
  warningIcon_->Show();
  title_->SetText(CompletedText(kind_ == kRegistrationOnlyCompletion ? Common::Msg::CompletedAgentNotRegistered
                                                            : Common::Msg::CompletedInstalledNotRegistered));
  // Title and message change from centred to near alignment together, so that both start at the
  // same side.
  title_->SetTextAlignment(Platform::TextAlign::Near);
  message_->SetText(message);
  message_->SetTextAlignment(Platform::TextAlign::Near);
}

// Shows a notice if a marker file has been left in the common application data folder. A
// Common::Error on the way is logged and goes no further, so the page itself is not affected.
void PageCompleted::ShowProgressErrors() {
  try {
    const std::wstring marker =
        FileUtils::MakeFullPathByID(FileUtils::kCommonAppDataBrand, L"ServiceManager", L"showerrors.progress");
    if (!FileUtils::FileExist(marker)) return;
    showMessage_(CompletedText(Common::Msg::CompletedToolUpgradeFailed), CompletedText(Common::Msg::CompletedCollectLogs));
    // Deleted only after the notice has returned, so that it is not shown again next time; if
    // showing it throws, the marker stays for another try.
    Platform::DeleteFileW(marker.c_str());
  } catch (const Common::Error& error) {
    // The notice is a courtesy: a marker that cannot be looked at is skipped.
    Logging::LogError(nullptr, error);
  }
}

// Centres a check box by padding its row equally on both sides: a box 200 wide in the 464 of the
// content gets (464 - 200) / 2 = 132 on each. A box wider than the content would give a negative
// value, which is raised to 0.
void PageCompleted::CentreRow(WTLWidgets::Object* row, WTLWidgets::Object* box) {
  row->Show();
  const std::int32_t side = std::max(0, (ScreenX(512) - 2 * ScreenX(24) - box->GetLayoutWidth()) / 2);
  row->SetPadding(side, side, 0, 0);
  row->InvalidateLayout();
}

// Chooses the visible parts from the recorded state each time the page is shown, so a repeated
// call follows later changes.
void PageCompleted::Show() {
  CompletedPage::Show();
  message_->SetVisible(consoleNoteAllowed_ && !registrationDeferred_ &&
                       kind_ == static_cast<int>(CompletionKind::kNewInstallation));
  // A pending restart takes precedence: the restart row replaces the console row even when an
  // address is set, so the two are never offered together.
  if (rebootRequired_) {
    // With a deferred registration the note is replaced by the one that ties the restart to
    // registering.
    if (registrationDeferred_) restartNote_->SetText(CompletedText(Common::Msg::CompletedRestartToRegister));
    restartNote_->Show();
    CentreRow(restartRow_, restartBox_);
    consoleRow_->Hide();
  } else {
    if (consoleAddress_.empty()) {
      consoleRow_->Hide();
    } else {
      CentreRow(consoleRow_, consoleBox_);
    }
    restartNote_->Hide();
    restartRow_->Hide();
  }
  // The whole page is laid out on the first call only, after the rows to show have been chosen.
  if (!laidOut_) {
    laidOut_ = true;
    InvalidateLayout();
    Relayout();
  }
}

// Handles the close button and leaves other commands to the base page.
bool PageCompleted::OnCommand(std::uint32_t id, bool flag) {
  if (id != kCloseCommand) return CompletedPage::OnCommand(id, flag);
  if (rebootRequired_ && restartBox_->IsChecked()) {
    // Scheduled before the restart is asked for, as the registration is to follow it. If
    // scheduling fails, the user is told to run the installer by hand and the restart still goes
    // ahead.
    if (registrationDeferred_ && !ScheduleDeferredRegistration(deferredAddress_)) {
      showMessage_(CompletedText(Common::Msg::CompletedCannotScheduleRegistration),
                   CompletedText(Common::Msg::CompletedRunInstallerManually));
    }
    // Zero means the restart was accepted; any other result is only logged, and closing continues
    // as usual.
    if (const std::uint32_t result = Windows::Reboot(false); result != 0) {
      Logging::LogMessage(nullptr, ("The restart was refused: " + std::to_string(result)).c_str());
    }
  } else if (consoleBox_->IsChecked() && !consoleAddress_.empty() &&
             WTLWidgets::IsLinkAllowedToOpen(consoleAddress_, L"")) {
    Platform::ShellExecuteW(GetHostWindow(), L"open", consoleAddress_, L"", L"", kShowNormal);
  }
  return false;
}

}  // namespace OrvaInstaller
