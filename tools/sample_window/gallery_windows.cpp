/*
 * Lists the gallery's separate windows by name, each with a function that makes one, so no window
 * is built until an entry is chosen. Dialogs are wrapped by DialogWindow and the wizard by
 * FrameWindow, and both offer the same two steps: Create first, then Run, which loops on the host
 * window. The frame runs the ordinary WizardBase over simple text pages, and its Start puts it
 * into the state asked for. The lists of the other gallery sources are appended to form one table,
 * built on first use.
 */
#include "gallery_windows.h"
#include "gallery_question_windows.h"
#include "gallery_wizard_pages.h"

#include "platform/window/message_loop.h"
#include "ui/widgets/chrome/window_buttons.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/dpi.h"
#include "ui/widgets/label.h"
#include "ui/wizard/dialogs/interaction_dialog_factories.h"
#include "ui/wizard/frame/wizard_base.h"
#include "ui/wizard/progress/infinite_progress.h"

namespace SampleWindow {

namespace {

using namespace OrvaInstaller;

class DialogWindow : public GalleryWindow {
 public:
  explicit DialogWindow(std::shared_ptr<InteractionDialog> dialog) : dialog_(std::move(dialog)) {}
  Platform::HWND Create() override {
    // Centred on an owner at the window's own size, so it lands at the origin.
    const std::int32_t width = dialog_->GetDialogWidth();
    // The height depends on the width, so the width is asked for first. For a dialog of 400 by 200
    // the owner is also 400 by 200, and centring gives (400 - 400) / 2 = 0, and likewise 0 for the
    // height.
    const std::int32_t height = dialog_->GetLayoutHeight(width);
    dialog_->SetOwnerRect({0, 0, width, height});
    return dialog_->Create(nullptr);
  }
  std::intptr_t Run() override { return Platform::RunModalLoop(dialog_->GetHostWindow()); }

 private:
  // Held here so that the dialog outlives its modal loop.
  std::shared_ptr<InteractionDialog> dialog_;
};

// Turns a dialog maker into a function without parameters, which is what GalleryWindowPage::make
// can point to. The maker is a template argument, so each dialog kind gets a function of its own
// and nothing has to be captured.
template <std::shared_ptr<InteractionDialog> (*Make)(const std::wstring&, const std::wstring&)>
std::unique_ptr<GalleryWindow> Dialog() {
  return std::make_unique<DialogWindow>(
      Make(L"Setup question", L"The setup program needs an answer before it goes on. Choose one of the buttons."));
}

// MakeMessageDialog can also take a log folder, as the next function shows. Dialog accepts only
// makers with exactly two string parameters, hence this wrapper.
std::shared_ptr<InteractionDialog> MessageWithoutLog(const std::wstring& title, const std::wstring& text) {
  return MakeMessageDialog(title, text);
}

std::unique_ptr<GalleryWindow> MessageWithLog() {
  return std::make_unique<DialogWindow>(MakeMessageDialog(
      L"Installation failed",
      L"The package could not be installed. See <url='https://example.test/help'>the help</url> for more.",
      L"C:\\ProgramData\\Tarnwell\\InstallationLogs"));
}

struct SampleEnvironment : WizardEnvironment {
  std::wstring GetWizardTitleText() override { return L"Agent Setup"; }
  std::wstring GetWizardPagesText() override { return L"Welcome to the agent setup"; }
  std::wstring GetLogDirectory() override { return L"C:\\ProgramData\\Tarnwell\\InstallationLogs"; }
  Common::Error OpenHelp() override { return {}; }
};

// The waiting page's look: the window buttons, the endless progress and a
// text below it.
class PlaceholderPage : public WizardPage {
 public:
  explicit PlaceholderPage(WTLWidgets::Object* parent) : WizardPage(parent) {
    const WTLWidgets::DpiPair& dpi = WTLWidgets::GetScreenDpi();
    SetBackgroundColour(White);
    (new WindowButtons(this))->Show();
    AddSpacer(0, WTLWidgets::ScaleY(dpi, 176), 0);
    auto* progress = new InfiniteProgress(this, 1831, 72, 1000, 25);
    // The animation's width is asked of the finished object, so the padding is set afterwards.
    // Half of the space left over goes on either side: a page of 512 with an animation of 100 gets
    // 206 and 206.
    const std::int32_t side = (GetCurrentWidth() - progress->GetAnimationWidth()) / 2;
    progress->SetPadding(side, side, 0, 0);
    progress->Show();
    auto* text = new WTLWidgets::Label(this, L"Preparing");
    text->SetTextAlignment(Platform::TextAlign::Centre);
    text->SetTextColour(TextColour);
    text->SetFontSize(12);
  }
};

// A page of the frame's own kinds with a caption and lines of text in place
// of the concrete page's look.
template <typename Kind>
class TextPage : public Kind {
 public:
  TextPage(WTLWidgets::Object* parent, const std::wstring& caption) : Kind(parent) {
    // Kind is a template parameter, so its members have to be reached through this->; the bare
    // name would not compile.
    this->SetBackgroundColour(White);
    (new WindowButtons(this))->Show();
    this->AddSpacer(0, WTLWidgets::ScaleY(WTLWidgets::GetScreenDpi(), 40), 0);
    AddLine(caption, 14);
  }

 protected:
  // Each call adds one more label and replaces none. The constructor uses it for the caption at
  // size 14; the derived pages use it later at the default 10.
  void AddLine(const std::wstring& text, int size = 10) {
    auto* label = new WTLWidgets::Label(this, text);
    label->SetTextAlignment(Platform::TextAlign::Centre);
    label->SetTextColour(TextColour);
    label->SetFontSize(size);
    label->Show();
  }
};

class SampleIssuesPage : public TextPage<PreparationIssuesPage> {
 public:
  using TextPage::TextPage;
  void SetNextCaption(bool) override {}
  void SetNextEnabled(bool) override {}
  void SetBackVisible(bool) override {}
  void SetThirdButtonVisible(bool) override {}
  // Shows the texts in the order given and leaves out the type of each message. An empty list adds
  // nothing, and a second call adds to the first.
  void SetIssues(const std::vector<EnterpriseInstaller::Message>& issues) override {
    for (const auto& issue : issues) AddLine(issue.text);
  }
};

// No case of SampleWizard::Start asks for this page; it exists because GetProgressPage has to
// return one.
class SampleProgressPage : public TextPage<ProgressPage> {
 public:
  using TextPage::TextPage;
  void SetCancelEnabled(bool) override {}
};

class SampleCompletedPage : public TextPage<CompletedPage> {
 public:
  using TextPage::TextPage;
  void SetCompletionKind(CompletionKind) override {}
  void ShowProgressErrors() override {}
  void SetMessage(const std::wstring& message) override { AddLine(message); }
  void SetRebootRequired() override { AddLine(L"Restart the machine to finish."); }
};

// Which of the frame's states the picture shows.
enum class FrameState { kPreparing, kIssues, kCompleted };

// MakeGenericPages has to run before Start and the page getters, since they read the pointers that
// it fills.
class SampleWizard : public WizardBase {
 public:
  explicit SampleWizard(FrameState state) : WizardBase(std::make_shared<SampleEnvironment>()), state_(state) {}

 protected:
  std::wstring GetCancelledText() override { return L"Canceled."; }
  std::wstring GetCancelQuestionText() override { return L"Cancel the installation?"; }
  void Start() override {
    switch (state_) {
      case FrameState::kPreparing:
        ShowPage(page_);
        break;
      case FrameState::kIssues:
        // The issues are collected before ShowIssues is called, one error and one warning, so both
        // kinds are there to list.
        GetLaunchIssues()->Consume({EnterpriseInstaller::kMessageError, L"The operating system is not supported."});
        GetLaunchIssues()->Consume({EnterpriseInstaller::kMessageWarning, L"Another setup program is running."});
        ShowIssues();
        break;
      case FrameState::kCompleted:
        ShowCompletedWithMessage(L"The agent is installed.");
        break;
    }
  }
  // The pages start hidden so that only the one Start leads to is seen. The list carries base
  // pointers, while the members keep the derived types that the getters return without a cast.
  std::vector<WizardPage*> MakeGenericPages() override {
    page_ = new PlaceholderPage(GetPageArea());
    issues_ = new SampleIssuesPage(GetPageArea(), L"The installation cannot continue");
    progress_ = new SampleProgressPage(GetPageArea(), L"Installing");
    completed_ = new SampleCompletedPage(GetPageArea(), L"Completed");
    std::vector<WizardPage*> pages = {page_, issues_, progress_, completed_};
    for (WizardPage* page : pages) page->Hide();
    return pages;
  }
  // No state here asks for an error or a help page, so both requests get the waiting look and
  // their arguments go unused.
  WizardPage* PrepareErrorPage(const std::wstring&) override { return page_; }
  WizardPage* PrepareHelpPage(bool) override { return page_; }
  PreparationIssuesPage* GetIssuesPage() override { return issues_; }
  ProgressPage* GetProgressPage() override { return progress_; }
  CompletedPage* GetCompletedPage() override { return completed_; }

 private:
  FrameState state_;
  WizardPage* page_ = nullptr;
  SampleIssuesPage* issues_ = nullptr;
  SampleProgressPage* progress_ = nullptr;
  SampleCompletedPage* completed_ = nullptr;
};

class FrameWindow : public GalleryWindow {
 public:
  explicit FrameWindow(FrameState state) : wizard_(state) {}
  Platform::HWND Create() override { return wizard_.Create(nullptr); }
  std::intptr_t Run() override { return Platform::RunModalLoop(wizard_.GetHostWindow()); }

 private:
  SampleWizard wizard_;
};

// The state is a template argument for the same reason as the maker in Dialog: the result is a
// plain function for the table.
template <FrameState State>
std::unique_ptr<GalleryWindow> Frame() {
  return std::make_unique<FrameWindow>(State);
}

}  // namespace

// The list is put together on the first call and kept for the rest of the run, so the reference
// stays good. The entries made here come first, then the other lists in the order of the loops.
// Names are not compared, so one used twice would stand in the table twice.
const std::vector<GalleryWindowPage>& GalleryWindowPages() {
  static const std::vector<GalleryWindowPage> pages = [] {
    std::vector<GalleryWindowPage> all = {
        {"frame", &Frame<FrameState::kPreparing>},
        {"frame-issues", &Frame<FrameState::kIssues>},
        {"frame-completed", &Frame<FrameState::kCompleted>},
        {"dialog-message", &Dialog<&MessageWithoutLog>},
        {"dialog-message-log", &MessageWithLog},
        {"dialog-exit", &Dialog<&MakeExitWizardDialog>},
        {"dialog-restart", &Dialog<&MakeRestartDialog>},
        {"dialog-restart-retry-cancel", &Dialog<&MakeRestartRetryCancelDialog>},
        {"dialog-retry-cancel", &Dialog<&MakeRetryCancelDialog>},
        {"dialog-retry-continue-cancel", &Dialog<&MakeRetryContinueCancelDialog>},
        {"dialog-two-button-retry", &Dialog<&MakeTwoButtonRetryDialog>},
        {"dialog-three-button-retry", &Dialog<&MakeThreeButtonRetryDialog>},
        {"dialog-retry-ignore", &Dialog<&MakeRetryIgnoreDialog>},
        {"dialog-confirmation", &Dialog<&MakeConfirmationDialog>},
    };
    for (const GalleryWindowPage& page : QuestionWindowPages()) all.push_back(page);
    for (const GalleryWindowPage& page : WizardPageWindows()) all.push_back(page);
    for (const GalleryWindowPage& page : SettingsAPageWindows()) all.push_back(page);
    for (const GalleryWindowPage& page : SettingsBPageWindows()) all.push_back(page);
    for (const GalleryWindowPage& page : FlowPageWindows()) all.push_back(page);
    for (const GalleryWindowPage& page : SecurityPageWindows()) all.push_back(page);
    for (const GalleryWindowPage& page : RegistrationPageWindows()) all.push_back(page);
    for (const GalleryWindowPage& page : FolderChooserWindows()) all.push_back(page);
    for (const GalleryWindowPage& page : AccountPickerWindows()) all.push_back(page);
    return all;
  }();
  return pages;
}

}  // namespace SampleWindow
