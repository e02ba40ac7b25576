#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/error/error.h"
#include "core/strings/version.h"
#include "installer/framework/executor/cancellable_operation_handler.h"
#include "ui/widgets/chrome/dimming_overlay.h"
#include "ui/widgets/chrome/drop_shadow.h"
#include "ui/widgets/chrome/title_area.h"
#include "ui/widgets/chrome/title_corner.h"
#include "ui/widgets/dialog/base_dialog.h"
#include "ui/widgets/page/wizard_page.h"
#include "ui/wizard/frame/pages_walker.h"
#include "ui/wizard/frame/wizard_environment.h"

// The wizard window: one modal dialog 768 x 512 (design units) whose modal
// loop is the program's message loop while the wizard runs. Its frame is the
// title area (the dark left column with the title corner) beside the 512 x
// 512 page area; every page is shown through ShowPage, which keeps the
// history for Back. Modal dialogs run over it behind the dimming overlay
// (RunModalDialog); a drop shadow surrounds it.
//
// Commands: 0 a press on empty space drags the window; 1 (close button) and
// 14 (cancel link) ask before closing; 2 minimises; 11 opens the log folder;
// 129 Back; 139 and 140 open and close the language page; 177 opens the help.
//
// Closing always goes through one question, also for WM_CLOSE (the window
// manager, Alt+F4, or the shadow passing it on): on a page that asks, the
// exit question (QUIT ends the wizard); while a cancellable installation
// step runs (SetRunningInstallation), the cancel question, with the step
// suspended while it is asked and cancelled when the answer is YES (the
// wizard stays open; the step reports through its callback). A finished
// wizard, or a page that does not ask, closes at once.
//
// Background threads that need an answer send the wizard WM_USER+11 or
// WM_USER+12 (RequestDialog): the dialog is made and run on the wizard's
// thread and its pressed id returned to the sender; an exception from the
// maker reaches the sender, never the window procedure.
//
// The concrete wizard supplies the generic pages (remade on every change of
// the UI language, the visible one shown again) and the error page. UI
// thread only, except RequestDialog.
namespace OrvaInstaller {

inline constexpr std::uint32_t kCancelLinkCommand = 14;
inline constexpr std::uint32_t kBackCommand = 129;
inline constexpr std::uint32_t kLanguagePageDoneCommand = 140;
inline constexpr std::uint32_t kInteractionDialogMessage = 0x0400 + 11;  // WM_USER+11
inline constexpr std::uint32_t kRetryDialogMessage = 0x0400 + 12;        // WM_USER+12

using DialogMaker = std::function<std::shared_ptr<BaseDialog>()>;

class WizardBase : public BaseDialog {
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
  // Runs the dialog over the dimming overlay, centred on the wizard; the
  // pressed id.
  std::intptr_t RunModalDialog(BaseDialog& dialog);
  void ShowOverlay(bool show);
  // Hides the window and ends the wizard with 0, without a question. A
  // derived wizard first stops what still reports to it.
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
  // WM_USER+2, +3 and +4: the next steps of the concrete flow.
  virtual void OnStepMessage2() {}
  virtual void OnStepMessage3() {}
  virtual void OnStepMessage4() {}
  // The language page among the generic pages; none by default.
  virtual WizardPage* GetLanguagePage() const { return nullptr; }

  Platform::LRESULT HandleMessage(std::uint32_t message, Platform::WPARAM wParam, Platform::LPARAM lParam) override;
  std::intptr_t OnInitDialog() override;
  void OnShowWindow(bool shown) override;
  std::wstring GetLinkLogFolder() const override;

  WizardEnvironment& GetEnvironment() { return *environment_; }

 private:
  void RecreatePages();
  void StartOrReport();
  void Place();
  void ShowLanguagePage();
  void HandleEditNotification(std::uint32_t code, std::uint32_t id);
  Platform::LRESULT RunRequestedDialog(Platform::WPARAM wParam);

  std::shared_ptr<WizardEnvironment> environment_;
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
