#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/error/error.h"
#include "core/strings/version.h"
#include "installer/framework/accounts/service_credentials_check.h"
#include "installer/framework/executor/cancellable_operation_handler.h"
#include "installer/framework/launch/inspection_issues_consumer.h"
#include "installer/framework/retry/retry_connection_question.h"
#include "msi/install/messages_callback.h"
#include "platform/window/controls.h"
#include "ui/widgets/chrome/dimming_overlay.h"
#include "ui/widgets/chrome/drop_shadow.h"
#include "ui/widgets/chrome/title_area.h"
#include "ui/widgets/chrome/title_corner.h"
#include "ui/widgets/dialog/base_dialog.h"
#include "ui/widgets/host_root.h"
#include "ui/widgets/page/wizard_page.h"
#include "ui/wizard/frame/pages_walker.h"
#include "ui/wizard/frame/wizard_environment.h"
#include "ui/wizard/frame/wizard_pages.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/relay/dialog_request.h"
#include "ui/wizard/workers/dialog_gate.h"

// The wizard window: one modal dialog 768 x 512 (design units) whose modal
// loop is the program's message loop while the wizard runs. Its frame is the
// title area (the dark left column with the title corner) beside the 512 x
// 512 page area; every page is shown through ShowPage, which keeps the
// history for Back. Modal dialogs run over it behind the dimming overlay
// (RunModalDialog); a drop shadow surrounds it.
//
// One dialog at a time: work that would open a dialog while one is open
// waits until it has closed (WhenNoDialogIsOpen; the outcomes of the pages'
// workers wait so, see WorkerRun), and so do a dialog that another thread
// asks for and the question of a close (once, however often the close came
// meanwhile). A close while its question is open asks nothing more. A dialog
// asked on the wizard's own thread while one is open cannot wait (its asker
// runs inside that dialog's loop): it opens over it, owned by it.
//
// Commands (command_ids.h): kDragCommand, a press on empty space, drags the
// window; kCloseCommand and kCancelLinkCommand ask before closing;
// kMinimiseCommand minimises; kOpenLogCommand opens the log folder;
// kBackCommand goes back; kLanguageLinkCommand and kLanguagePageDoneCommand
// open and close the language page; kHelpLinkCommand opens the help (a
// failure is logged and shown in a message dialog).
//
// Closing always goes through one question, also for WM_CLOSE (the window
// manager, Alt+F4, or the shadow passing it on): on a page that asks, the
// exit question (QUIT ends the wizard); while a cancellable installation
// step runs (SetRunningInstallation), the cancel question, with the step
// suspended while it is asked and cancelled when the answer is YES (the
// wizard stays open; the step reports through its callback). A finished
// wizard, or a page that does not ask, closes at once, dialogs and all.
//
// Background threads that need an answer ask the wizard with
// kInteractionDialogRequest or kRetryConnectionDialogRequest (RequestDialog):
// the dialog is made and run on the wizard's thread and its pressed id
// returned to the sender, also to one on the wizard's own thread; an exception from the maker reaches the sender,
// never the window procedure. The wizard hands out
// the askers that work this way: the MSI run's messages dialogs, the
// administrator question and the retry-connection prompt. Closing answers
// every question still open as a dialog closed without a button (0) and ends
// the dialogs it shows, so no worker waits for a wizard that waits for it.
//
// Native controls' notifications go to the current page (edit changes,
// focus and colour, by control id) or to the widget that owns the control
// (a press on a rich-text link, opened only as the dialog base allows); a
// scroll of a control redraws the tree.
//
// The concrete wizard supplies the generic pages (remade on every change of
// the UI language, the visible one shown again) and the error page. UI
// thread only, except RequestDialog.
namespace OrvaInstaller {

using DialogMaker = std::function<std::shared_ptr<BaseDialog>()>;

class WizardBase : public BaseDialog, public virtual DialogGate {
 public:
  explicit WizardBase(std::shared_ptr<WizardEnvironment> environment);
  ~WizardBase() override;

  // Run the wizard modally; RunWithText shows the text on the error page
  // instead of starting, RunWithError shows the error in a fatal-error
  // dialog and ends. Each returns 0 when the wizard ends.
  std::intptr_t Run();
  std::intptr_t RunWithText(const std::wstring& text);
  std::intptr_t RunWithError(const Common::Error& error);

  void ShowPage(WizardPage* page);
  // The error title and the error page with the text; the wizard is finished.
  void ShowError(const std::wstring& text);
  void ShowCancelled() { ShowError(GetCancelledText()); }
  // The launch-condition issues on the issues page, with no way forward.
  void ShowIssues();
  // The help page, with the command line's issues or without; finished.
  void ShowHelp(bool withOptionIssues);
  // The completed page, with the progress's errors, a message or the
  // restart request; finished.
  void ShowCompletedWithErrors();
  void ShowCompletedWithMessage(const std::wstring& message);
  void ShowCompletedWithRestart();
  // Any thread: whether the running installation may be cancelled now. The
  // progress page hears it on the wizard's thread.
  void SetCancelEnabled(bool enabled);
  // Runs the dialog over the dimming overlay, centred on the wizard; the
  // pressed id.
  std::intptr_t RunModalDialog(BaseDialog& dialog);
  // Runs `work` at once when no dialog is open over the wizard; else holds it
  // until the last one has closed, and runs what was held in order. Work
  // still held when the wizard closes is dropped.
  void WhenNoDialogIsOpen(std::function<void()> work) override;
  bool IsDialogOpen() const { return !openDialogs_.empty(); }
  void ShowOverlay(bool show);
  // Answers the open questions of other threads, ends the dialogs shown
  // over the wizard, hides the window and ends the wizard with 0, without a
  // question. A derived wizard first stops what still reports to it (after
  // ReleaseWaitingWorkers).
  virtual void Close();
  // What the close button, the cancel link and WM_CLOSE do.
  void RequestClose();
  // The cancellable installation step now running, or null when none runs;
  // not owned.
  void SetRunningInstallation(CancellableOperationHandler* step) { runningInstallation_ = step; }
  bool IsFinished() const { return finished_; }
  void SetFinished(bool finished) { finished_ = finished; }
  void ToggleLanguagePage();

  // From any other thread: makes and runs the dialog on the wizard's thread
  // and returns the pressed id; an exception of the maker is thrown here.
  static std::intptr_t RequestDialog(Platform::HWND wizard, std::uint32_t message, const DialogMaker& maker);

  // The askers of background work, each showing its dialogs over this
  // wizard; made once the window exists. The prompt lives as long as the
  // wizard.
  std::shared_ptr<EnterpriseInstaller::Msi::MessagesCallback> GetMessagesDialogs() const { return messagesDialogs_; }
  std::shared_ptr<AdministratorRequiredCallback> MakeAdministratorQuery() const;
  RetryConnectionQuestion& GetRetryPrompt() const { return *retryPrompt_; }

  // The issues the launch conditions found (ShowIssues shows them).
  const std::shared_ptr<InspectionIssuesConsumer>& GetLaunchIssues() const { return launchIssues_; }
  TitleArea* GetTitleArea() const { return titleArea_; }
  TitleCorner* GetTitleCorner() const { return titleCorner_; }
  WTLWidgets::ObjectVerticalPacker* GetPageArea() const { return pageArea_; }
  PagesWalker& GetPagesWalker() { return walker_; }
  WizardPage* GetCurrentPage() const { return walker_.GetCurrentPage(); }
  const DropShadow& GetShadow() const { return shadow_; }
  const DimmingOverlay& GetOverlay() const { return overlay_; }

  bool OnCommand(std::uint32_t id, bool flag) override;
  // Tells every object, then makes the title corner and the generic pages
  // again and empties the history (the visible page is shown again).
  void OnLanguageChanged() override;

 protected:
  virtual std::wstring GetCancelledText() = 0;
  virtual std::wstring GetCancelQuestionText() = 0;
  // Starts the flow once the window exists.
  virtual void Start() = 0;
  // Deletes nothing: makes the generic pages (children of the page area, the
  // language page of the title area) in a fixed order, each hidden.
  virtual std::vector<WizardPage*> MakeGenericPages() = 0;
  // The error page with the text set.
  virtual WizardPage* PrepareErrorPage(const std::wstring& text) = 0;
  // The help page, with the command line's issues or without.
  virtual WizardPage* PrepareHelpPage(bool withOptionIssues) = 0;
  virtual PreparationIssuesPage* GetIssuesPage() = 0;
  virtual ProgressPage* GetProgressPage() = 0;
  virtual CompletedPage* GetCompletedPage() = 0;
  // kStepMessage2, 3 and 4: the next steps of the concrete flow.
  virtual void OnStepMessage2() {}
  virtual void OnStepMessage3() {}
  virtual void OnStepMessage4() {}
  // The language page among the generic pages; none by default.
  virtual WizardPage* GetLanguagePage() const { return nullptr; }
  // After ShowPage has shown a page.
  virtual void AfterShowPage() {}

  Platform::LRESULT HandleMessage(std::uint32_t message, Platform::WPARAM wParam, Platform::LPARAM lParam) override;
  std::intptr_t OnInitDialog() override;
  void OnShowWindow(bool shown) override;
  std::wstring GetLinkLogFolder() const override;

  WizardEnvironment& GetEnvironment() { return *environment_; }
  // Every question of another thread, open or to come, is answered 0. Before
  // waiting for the workers that may be asking.
  void ReleaseWaitingWorkers();
  // The wizard's host window as the askers read it, from any thread.
  std::function<Platform::HWND()> DialogHost() const;
  // Makes the title corner and the generic pages (deleting those there were)
  // and resumes updates. Made when the window is created unless the derived
  // wizard's constructor made them, for pages of its own that set them up.
  void RecreatePages();

 private:
  void StartOrReport();
  void Place();
  void ShowLanguagePage();
  void HandleEditNotification(std::uint32_t code, std::uint32_t id);
  void HandleNotification(const Platform::NMHDR& header);
  void ShowCompleted();
  Platform::LRESULT RunRequestedDialog(Platform::WPARAM wParam, Platform::LPARAM lParam);
  void RunHeldWork();

  std::shared_ptr<WizardEnvironment> environment_;
  // Set once, on the wizard's thread, before any asker is made.
  Platform::HWND dialogHost_ = nullptr;
  std::shared_ptr<EnterpriseInstaller::Msi::MessagesCallback> messagesDialogs_;
  std::unique_ptr<RetryConnectionQuestion> retryPrompt_;
  std::shared_ptr<InspectionIssuesConsumer> launchIssues_ = std::make_shared<InspectionIssuesConsumer>();
  // The dialogs RunModalDialog shows now, innermost last.
  std::vector<BaseDialog*> openDialogs_;
  // What waits for them to close (WhenNoDialogIsOpen), oldest first.
  std::deque<std::function<void()>> heldWork_;
  // A close waits among that work; the exit or cancel question is open.
  bool closeHeld_ = false;
  bool askingToClose_ = false;
  CancellableOperationHandler* runningInstallation_ = nullptr;
  DropShadow shadow_;
  DimmingOverlay overlay_;
  TitleArea* titleArea_ = nullptr;
  TitleCorner* titleCorner_ = nullptr;
  WTLWidgets::ObjectVerticalPacker* pageArea_ = nullptr;
  std::vector<WizardPage*> genericPages_;
  bool pagesMade_ = false;
  PagesWalker walker_;
  Common::Version version_;
  bool finished_ = false;
  Common::Error startupError_;
  std::wstring startupText_;
};

}  // namespace OrvaInstaller
