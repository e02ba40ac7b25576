/*
 * Runs the wizard window from creation to close. OnInitDialog makes the askers and pages, places
 * the window and starts the flow; after that, pages pass through ShowPage into the walker's
 * history, while dialogs pass through RunModalDialog, which nests message loops. Because commands,
 * closes and workers' results can arrive inside such a loop, openDialogs_, heldWork_ and the two
 * close flags together decide what runs now and what waits. Language changes reach every
 * registered wizard as posted messages, and closing first frees waiting workers, then unwinds the
 * open dialogs.
 */
#include "ui/wizard/frame/wizard_base.h"

#include <mutex>
#include <set>

#include "core/i18n/catalog.h"
#include "core/i18n/ui_language.h"
#include "core/message_keys.h"
#include "installer/domain/text/installer_text.h"
#include "logging/record/log.h"
#include "platform/window/message_loop.h"
#include "platform/threading/thread.h"
#include "platform/window/shell_open.h"
#include "platform/window/window.h"
#include "ui/widgets/dpi.h"
#include "ui/widgets/text/link_markup.h"
#include "ui/wizard/messages/administrator_required_query.h"
#include "ui/wizard/dialogs/interaction_dialog_factories.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/messages/installation_messages_dialogs.h"
#include "ui/wizard/relay/dialog_request.h"
#include "ui/wizard/retry/retry_connection_prompt.h"

namespace OrvaInstaller {

using namespace Platform::Win32;

namespace {

// ShowWindow's minimise request. The window system keeps no minimised state
// yet: the request reaches it and the window stays as it is.
constexpr int kShowMinimized = 6;  // SW_MINIMIZE

// The wizard windows of the process, told of a change of the UI language.
struct WizardWindows {
  std::mutex mutex;
  std::set<Platform::HWND> windows;
};

// Registering calls the listener at once; that call is no change.
thread_local bool tRegistering = false;

WizardWindows& GetWizardWindows() {
  static WizardWindows windows;
  return windows;
}

// Runs wherever the language is changed: only posts, so each wizard rebuilds
// on its own thread.
void OnUiLanguageChanged() {
  // The flag is per thread, so a change made on another thread while a wizard registers is still
  // posted.
  if (tRegistering) return;
  WizardWindows& all = GetWizardWindows();
  std::lock_guard lock(all.mutex);
  for (Platform::HWND window : all.windows) Platform::PostMessageW(window, kLanguageChangedMessage, 0, 0);
}

}  // namespace

WizardBase::WizardBase(std::shared_ptr<WizardEnvironment> environment)
    : BaseDialog(nullptr),
      environment_(std::move(environment)),
      version_(Common::Version::FromString(EnterpriseInstaller::GetProductVersion())) {
  debugName_ = L"::WizardBase";
  const WTLWidgets::DpiPair& dpi = WTLWidgets::GetScreenDpi();
  SetFixedWidth(WTLWidgets::ScaleX(dpi, 768));
  SetFixedHeight(WTLWidgets::ScaleY(dpi, 512));
  // Until the pages exist (RecreatePages).
  SuspendUpdates(true);
  titleArea_ = new TitleArea(this);
  titleArea_->ShowContentArea();
  titleArea_->Show();
  pageArea_ = new WTLWidgets::ObjectVerticalPacker(titleArea_);
  // Of the 768 units of width, 512 go to the pages, which leaves 256 for the title column.
  pageArea_->SetWidth(WTLWidgets::ScaleX(dpi, 512));
  pageArea_->SetFixedWidth(WTLWidgets::ScaleX(dpi, 512));
  pageArea_->SetFixedHeight(WTLWidgets::ScaleY(dpi, 512));
  pageArea_->Show();
}

WizardBase::~WizardBase() {
  ReleaseWaitingWorkers();
  WizardWindows& all = GetWizardWindows();
  bool last = false;
  {
    std::lock_guard lock(all.mutex);
    // Erase gives 1 only for a wizard that had registered, so one that never ran does not remove
    // the listener.
    last = all.windows.erase(GetHostWindow()) == 1 && all.windows.empty();
  }
  // Done outside the lock, because the listener takes the same mutex.
  if (last) Common::RemoveUILanguageListener(&OnUiLanguageChanged);
}

std::intptr_t WizardBase::Run() { return DoModal(nullptr); }

std::intptr_t WizardBase::RunWithText(const std::wstring& text) {
  startupText_ = text;
  return Run();
}

std::intptr_t WizardBase::RunWithError(const Common::Error& error) {
  startupError_ = error;
  return Run();
}

std::intptr_t WizardBase::OnInitDialog() {
  BaseDialog::OnInitDialog();
  // Must be set before the askers below are made: DialogHost copies the handle's value, and a copy
  // taken earlier would stay null.
  dialogHost_ = GetHostWindow();
  messagesDialogs_ = std::make_shared<InstallationMessagesDialogs>(DialogHost());
  retryPrompt_ = std::make_unique<RetryConnectionPrompt>(DialogHost());
  if (!pagesMade_) RecreatePages();
  shadow_.SetOwner(GetHostWindow());
  Place();
  // With a startup error this runs a whole modal dialog and closes the wizard before it returns.
  StartOrReport();
  // Before the window is first shown, so the shadow lies below it.
  shadow_.Refresh(false);
  return 0;
}

void WizardBase::Place() {
  Platform::RECT desktop{};
  Platform::GetWindowRect(Platform::GetDesktopWindow(), &desktop);
  const std::int32_t width = GetFixedWidth();
  const std::int32_t height = GetFixedHeight();
  // Centres the window: on a 1920 x 1080 desktop a 768 x 512 window goes to (1920 - 768) / 2 = 576
  // and (1080 - 512) / 2 = 284.
  Platform::SetWindowPos(GetHostWindow(), (desktop.left + desktop.right - width) / 2,
                         (desktop.top + desktop.bottom - height) / 2, width, height, 0);
  SetPosition(0, 0);
  SetWidth(GetFixedWidth());
  SetHeight(GetFixedHeight());
  Arrange();
}

void WizardBase::OnShowWindow(bool shown) {
  BaseDialog::OnShowWindow(shown);
  // The base rests the focus on the dialog; the page shown before takes it.
  if (shown) walker_.FocusCurrentPage();
  Platform::SetWindowTextW(GetHostWindow(), environment_->GetWizardTitleText());
  shadow_.Refresh(false);
}

std::wstring WizardBase::GetLinkLogFolder() const { return environment_->GetLogDirectory(); }

void WizardBase::StartOrReport() {
  {
    // The lock ends with this block, so the language module is not called under a mutex its
    // listener also takes.
    WizardWindows& all = GetWizardWindows();
    std::lock_guard lock(all.mutex);
    all.windows.insert(GetHostWindow());
  }
  tRegistering = true;
  Common::AddUILanguageListener(&OnUiLanguageChanged);
  tRegistering = false;
  // An error with code 0 counts as none. A real error wins over a startup text, and Start runs
  // only when there is neither.
  if (!startupError_.IsEmpty() && startupError_.GetCode() != 0) {
    // The error may carry a server's words: they must not plant a link.
    auto dialog = MakeMessageDialog(Common::GetLocalizedString(Common::Msg::WizardFatalError),
                                    WTLWidgets::EscapeLinkMarkup(startupError_.GetText()));
    Platform::RECT rect{};
    Platform::GetWindowRect(GetHostWindow(), &rect);
    dialog->SetOwnerRect(rect);
    // Run directly, not through RunModalDialog: no overlay is drawn, and the dialog is not in
    // openDialogs_, so work given to WhenNoDialogIsOpen would not wait for it.
    dialog->DoModal(GetHostWindow());
    Close();
  } else if (!startupText_.empty()) {
    ShowError(startupText_);
  } else {
    Start();
  }
}

void WizardBase::RecreatePages() {
  SuspendUpdates(true);
  // Seen before the history is cleared, which hides the current page.
  std::vector<bool> wasVisible;
  for (WizardPage* page : genericPages_) wasVisible.push_back(page->IsVisible());
  // Must precede the deletion below: the walker holds bare pointers and calls Hide on the current
  // page.
  walker_.Clear();
  delete titleCorner_;
  titleCorner_ = new TitleCorner(titleArea_->GetContentArea(), environment_->GetWizardPagesText(), &version_, true);
  titleCorner_->Show();
  for (WizardPage* page : genericPages_) delete page;
  genericPages_ = MakeGenericPages();
  pagesMade_ = true;
  // Old and new pages are matched by index, so MakeGenericPages must keep its order from call to
  // call. On the first run wasVisible is empty and no page is shown.
  for (std::size_t i = 0; i < genericPages_.size() && i < wasVisible.size(); ++i) {
    if (wasVisible[i]) ShowPage(genericPages_[i]);
  }
  SuspendUpdates(false);
  Arrange();
  Redraw();
}

void WizardBase::OnLanguageChanged() {
  BaseDialog::OnLanguageChanged();
  RecreatePages();
}

void WizardBase::ShowPage(WizardPage* page) {
  if (!page) return;
  WizardPage* language = GetLanguagePage();
  // The language page stands in place of the page area, so it has to give way or the new page
  // would stay hidden behind it.
  if (language && language->IsVisible()) {
    language->Hide();
    pageArea_->Show();
  }
  // Comes before Push, which makes the page visible and looks for its default object to focus.
  page->PrepareToShow();
  walker_.Push(page);
  AfterShowPage();
  Redraw();
}

void WizardBase::ShowError(const std::wstring& text) {
  titleArea_->ShowProductTitle();
  WizardPage* page = PrepareErrorPage(text);
  // From here on RequestClose ends the wizard without a question.
  finished_ = true;
  ShowPage(page);
  Platform::ShowWindow(GetHostWindow(), SW_SHOW);
}

void WizardBase::ShowIssues() {
  PreparationIssuesPage* page = GetIssuesPage();
  page->SetNextCaption(false);
  page->SetNextEnabled(false);
  page->SetBackVisible(false);
  page->SetThirdButtonVisible(false);
  page->SetIssues(launchIssues_->GetIssues());
  ShowPage(page);
  titleCorner_->ShowContent();
}

void WizardBase::ShowHelp(bool withOptionIssues) {
  WizardPage* page = PrepareHelpPage(withOptionIssues);
  finished_ = true;
  ShowPage(page);
  titleCorner_->ShowContent();
  Platform::ShowWindow(GetHostWindow(), SW_SHOW);
}

void WizardBase::ShowCompletedWithErrors() {
  // The page's outcome is set first, since ShowCompleted prepares and shows the page at once.
  GetCompletedPage()->ShowProgressErrors();
  ShowCompleted();
}

void WizardBase::ShowCompletedWithMessage(const std::wstring& message) {
  GetCompletedPage()->SetMessage(message);
  ShowCompleted();
}

void WizardBase::ShowCompletedWithRestart() {
  GetCompletedPage()->SetRebootRequired();
  ShowCompleted();
}

void WizardBase::ShowCompleted() {
  ShowPage(GetCompletedPage());
  finished_ = true;
}

void WizardBase::SetCancelEnabled(bool enabled) {
  // On the wizard's own thread the page changes before the call returns; from another thread it
  // changes only when the message is handled.
  if (Platform::GetWindowThreadId(dialogHost_) == Platform::GetCurrentThreadId()) {
    GetProgressPage()->SetCancelEnabled(enabled);
    return;
  }
  // Widgets are the wizard thread's; the MSI run calls from its own.
  Platform::PostMessageW(dialogHost_, kCancelEnabledMessage, enabled ? 1 : 0, 0);
}

std::shared_ptr<AdministratorRequiredCallback> WizardBase::MakeAdministratorQuery() const {
  return std::make_shared<AdministratorRequiredQuery>(DialogHost());
}

std::function<Platform::HWND()> WizardBase::DialogHost() const {
  // Captures the handle, not the wizard, so a worker calling this reads no wizard member.
  return [host = dialogHost_] { return host; };
}

void WizardBase::ReleaseWaitingWorkers() {
  if (dialogHost_) ReleaseDialogRequests(dialogHost_);
}

void WizardBase::ShowLanguagePage() {
  WizardPage* language = GetLanguagePage();
  SuspendUpdates(true);
  language->Show();
  // Only the container is hidden. The current page keeps its place in the history and comes back
  // when the page area is shown again.
  pageArea_->Hide();
  Arrange();
  SuspendUpdates(false);
  Redraw();
}

void WizardBase::ToggleLanguagePage() {
  WizardPage* language = GetLanguagePage();
  if (!language) return;
  if (!language->IsVisible()) {
    ShowLanguagePage();
    return;
  }
  language->Hide();
  pageArea_->Show();
  Redraw();
}

std::intptr_t WizardBase::RunModalDialog(BaseDialog& dialog) {
  // A dialog over another keeps the overlay beneath both and is owned by it.
  const bool overAnother = !openDialogs_.empty();
  if (!overAnother) {
    overlay_.Destroy();
    ShowOverlay(true);
  }
  Platform::RECT rect{};
  Platform::GetWindowRect(GetHostWindow(), &rect);
  dialog.SetOwnerRect(rect);
  // The first dialog is owned by the overlay, or by the wizard if there is no overlay window; a
  // second one, opened from within the first, is owned by the first.
  Platform::HWND parent = overAnother             ? openDialogs_.back()->GetDialogWindow()
                          : overlay_.GetWindow() ? overlay_.GetWindow()
                                                 : GetHostWindow();
  openDialogs_.push_back(&dialog);
  walker_.HoldFocus(true);
  // Messages go on being handled in here, so pages may change, work may be held and Close may run
  // before this returns.
  std::intptr_t result = dialog.DoModal(parent);
  std::erase(openDialogs_, &dialog);
  // When an inner dialog ends over an outer one, focus stays held and the overlay stays up until
  // the outer one ends too.
  if (openDialogs_.empty()) {
    walker_.HoldFocus(false);
    // Posted: the caller acts on the answer first (a QUIT closes the wizard).
    if (!heldWork_.empty()) Platform::PostMessageW(GetHostWindow(), kHeldWorkMessage, 0, 0);
    ShowOverlay(false);
  }
  return result;
}

void WizardBase::WhenNoDialogIsOpen(std::function<void()> work) {
  // A non-empty queue also makes new work wait. Between the last dialog's end and the posted
  // kHeldWorkMessage no dialog is open, and running at once would overtake the older pieces.
  if (openDialogs_.empty() && heldWork_.empty()) {
    work();
    return;
  }
  heldWork_.push_back(std::move(work));
}

// A held piece that opens a dialog holds the rest until that one closes.
void WizardBase::RunHeldWork() {
  while (openDialogs_.empty() && !heldWork_.empty()) {
    // Taken off the queue before it runs, because the work may itself add to the queue or clear it
    // through Close.
    std::function<void()> work = std::move(heldWork_.front());
    heldWork_.pop_front();
    work();
  }
}

void WizardBase::ShowOverlay(bool show) {
  Redraw();
  if (!GetHostWindow()) return;
  if (show) {
    overlay_.Show(GetHostWindow());
  } else {
    overlay_.Hide(GetHostWindow());
  }
}

void WizardBase::Close() {
  // Cleared before the dialogs end, so RunModalDialog finds nothing to post as it unwinds. The
  // held close goes with it, hence the flag is reset here as well.
  heldWork_.clear();
  closeHeld_ = false;
  ReleaseWaitingWorkers();
  // Innermost first; each modal loop returns once the wizard's stack unwinds.
  for (auto dialog = openDialogs_.rbegin(); dialog != openDialogs_.rend(); ++dialog) (*dialog)->EndDialog(0);
  Platform::ShowWindow(GetHostWindow(), SW_HIDE);
  EndDialog(0);
}

void WizardBase::RequestClose() {
  WizardPage* page = GetCurrentPage();
  if (finished_ || !page || !page->AsksBeforeClose()) {
    Close();
    return;
  }
  // The question open already answers this close too.
  if (askingToClose_) return;
  // Any other dialog is answered first; the question comes once it has
  // closed, once however often the close came meanwhile.
  if (!openDialogs_.empty()) {
    if (closeHeld_) return;
    closeHeld_ = true;
    WhenNoDialogIsOpen([this] {
      // Left set, the flag would swallow every later close that arrives while a dialog is open.
      // The request is then made afresh, as the page or the finished state may have changed
      // meanwhile.
      closeHeld_ = false;
      RequestClose();
    });
    return;
  }
  const std::wstring title = Common::GetLocalizedString(Common::Msg::WizardConfirmationRequired);
  // Set before the dialog's loop starts, since that loop can deliver another close request.
  askingToClose_ = true;
  // Kept in a local, so that Resume and Cancel reach the very step that was suspended even if
  // runningInstallation_ changes during the question. The step must outlive the dialog.
  if (CancellableOperationHandler* step = runningInstallation_) {
    auto dialog = MakeConfirmationDialog(title, GetCancelQuestionText());
    step->Suspend();
    std::intptr_t answer = RunModalDialog(*dialog);
    // Resumed whatever the answer, and before any Cancel, so that an operation standing at a shut
    // progress gate can move on and meet the cancellation.
    step->Resume();
    askingToClose_ = false;
    // The step reports its cancellation through its callback; the wizard
    // stays until then.
    if (answer == kConfirmCommand) step->Cancel();
    return;
  }
  auto dialog = MakeExitWizardDialog(title, page->GetExitQuestionText());
  const std::intptr_t answer = RunModalDialog(*dialog);
  askingToClose_ = false;
  // Any other result keeps the wizard open, including the 0 of a dialog closed without a button.
  if (answer == kQuitCommand) Close();
}

bool WizardBase::OnCommand(std::uint32_t id, bool) {
  switch (id) {
    case kDragCommand:
      shadow_.Refresh(true);
      Platform::SendMessageW(GetHostWindow(), WM_SYSCOMMAND, kMoveByCaption, 0);
      return true;
    case kCloseCommand:
    case kCancelLinkCommand:
      RequestClose();
      return true;
    case kMinimiseCommand:
      Platform::ShowWindow(GetHostWindow(), kShowMinimized);
      return true;
    case kOpenLogCommand:
      Platform::ShellExecuteW(nullptr, L"open", environment_->GetLogDirectory(), L"", L"", SW_SHOWNORMAL);
      return true;
    case kBackCommand:
      // While the language page is open, Back only closes it and leaves the history alone;
      // otherwise it goes back one page, plus those skipped on the way.
      if (GetLanguagePage() && GetLanguagePage()->IsVisible()) {
        ToggleLanguagePage();
      } else {
        titleCorner_->ShowContent();
        walker_.Back(1);
        Redraw();
      }
      return true;
    case kLanguageLinkCommand:
    case kLanguagePageDoneCommand:
      ToggleLanguagePage();
      return true;
    case kHelpLinkCommand:
      // Without a desktop opener nothing opens: the user is told so.
      if (const Common::Error error = environment_->OpenHelp(); error.IsSet()) {
        Logging::LogError(nullptr, error);
        auto dialog = MakeMessageDialog(Common::GetLocalizedString(Common::Msg::WizardErrorTitle),
                                        WTLWidgets::EscapeLinkMarkup(error.GetText()));
        RunModalDialog(*dialog);
      }
      return true;
    default:
      // Tells the caller that the command was not handled here.
      return false;
  }
}

}  // namespace OrvaInstaller
