/*
 * Gives the frame tests a concrete wizard whose overrides store what the frame passes in, so a
 * test reads public fields instead of the screen. MakeGenericPages fills the page pointers, and
 * Start and the page getters hand those pointers back to the frame, so the pages must be made
 * first. When the pages are made again the pointers are replaced, and a test has to read them from
 * the wizard anew. The step messages let a test on another thread finish the run, move to the
 * second page or sample the focus on the wizard's own thread. ShownWizard wraps this for tests
 * that pump messages themselves.
 */
#pragma once
// A wizard with placeholder pages for the frame's tests: a first page that
// asks before closing, a second that does not, an error page, a language
// page and thin issues, help, progress and completed pages that record what
// the frame set on them; it records what the frame asked of its environment.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "ui/widgets/chrome/window_buttons.h"
#include "ui/widgets/label.h"
#include "ui/wizard/frame/wizard_base.h"
#include "ui/wizard/wizard_test_support.h"

namespace WizardTest {

// Answers with fixed texts that the tests compare against, such as the window title and the folder
// the log command opens.
struct RecordingEnvironment : OrvaInstaller::WizardEnvironment {
  std::wstring GetWizardTitleText() override { return L"Agent Setup"; }
  std::wstring GetWizardPagesText() override { return L"Welcome"; }
  std::wstring GetLogDirectory() override { return L"C:\\ProgramData\\logs"; }
  // Counts the call and opens nothing, so a test can tell that the help command came through
  // exactly once.
  Common::Error OpenHelp() override {
    ++helpOpened;
    return {};
  }
  int helpOpened = 0;
};

class PlaceholderPage : public OrvaInstaller::WizardPage {
 public:
  // The page hands itself to its children as their parent and keeps plain pointers, which it does
  // not delete. Pages ask before closing unless told otherwise.
  PlaceholderPage(WTLWidgets::Object* parent, const std::wstring& text, bool asks = true)
      : WizardPage(parent), asks_(asks) {
    (new OrvaInstaller::WindowButtons(this))->Show();
    label_ = new WTLWidgets::Label(this, text);
    label_->SetTextColour(0xFF2D3138);
    SetBackgroundColour(0xFFFFFFFF);
  }
  bool AsksBeforeClose() const override { return asks_; }
  void SetText(const std::wstring& text) override { label_->SetText(text); }
  std::wstring GetText() const override { return label_->GetText(); }

 private:
  bool asks_;
  WTLWidgets::Label* label_;
};

class IssuesPage : public OrvaInstaller::PreparationIssuesPage {
 public:
  explicit IssuesPage(WTLWidgets::Object* parent) : PreparationIssuesPage(parent) {}
  void SetNextCaption(bool upgrade) override { nextUpgrade = upgrade; }
  void SetNextEnabled(bool enabled) override { nextEnabled = enabled; }
  void SetBackVisible(bool visible) override { backVisible = visible; }
  void SetThirdButtonVisible(bool visible) override { thirdVisible = visible; }
  void SetIssues(const std::vector<EnterpriseInstaller::Message>& shown) override { issues = shown; }
  // Three flags start true, the opposite of what the launch issues test expects, so a false there
  // proves that the frame called the setter.
  bool nextUpgrade = false, nextEnabled = true, backVisible = true, thirdVisible = true;
  std::vector<EnterpriseInstaller::Message> issues;
};

// Keeps the whole history instead of the last value, so a test sees the number and order of the
// calls, for example true and then false.
class TestProgressPage : public OrvaInstaller::ProgressPage {
 public:
  explicit TestProgressPage(WTLWidgets::Object* parent) : ProgressPage(parent) {}
  void SetCancelEnabled(bool enabled) override { cancelEnabled.push_back(enabled); }
  std::vector<bool> cancelEnabled;
};

class TestCompletedPage : public OrvaInstaller::CompletedPage {
 public:
  explicit TestCompletedPage(WTLWidgets::Object* parent) : CompletedPage(parent) {}
  // Kept apart from `shown`, so setting the kind does not disturb a comparison of what the page
  // was told to show.
  void SetCompletionKind(OrvaInstaller::CompletionKind kind) override { kinds.push_back(kind); }
  void ShowProgressErrors() override { shown.push_back(L"errors"); }
  // The prefix keeps a message distinct from the plain entries: "Done." is stored as "message:
  // Done.".
  void SetMessage(const std::wstring& message) override { shown.push_back(L"message: " + message); }
  void SetRebootRequired() override { shown.push_back(L"restart"); }
  std::vector<OrvaInstaller::CompletionKind> kinds;
  std::vector<std::wstring> shown;
};

// The pages every wizard of the tests has beside its own; hidden.
struct FramePages {
  explicit FramePages(WTLWidgets::Object* pageArea)
      : issues(new IssuesPage(pageArea)),
        help(new PlaceholderPage(pageArea, L"Help")),
        progress(new TestProgressPage(pageArea)),
        completed(new TestCompletedPage(pageArea)) {
    // The pages start hidden; the wizard shows the one it moves to.
    for (OrvaInstaller::WizardPage* page : All()) page->Hide();
  }
  // Lets the wizard hold this as a member before there is a page area. All() then yields four null
  // pointers, so it is for a set built with a page area.
  FramePages() = default;
  std::vector<OrvaInstaller::WizardPage*> All() const { return {issues, help, progress, completed}; }
  IssuesPage* issues = nullptr;
  PlaceholderPage* help = nullptr;
  TestProgressPage* progress = nullptr;
  TestCompletedPage* completed = nullptr;
  bool helpWithIssues = false;
};

class TestWizard : public OrvaInstaller::WizardBase {
 public:
  // The base is initialised before the members, so it takes its copy of the pointer before the
  // parameter is moved from. Wizard and test then share one environment.
  explicit TestWizard(std::shared_ptr<RecordingEnvironment> environment = std::make_shared<RecordingEnvironment>())
      : WizardBase(environment), environment(std::move(environment)) {}

  std::shared_ptr<RecordingEnvironment> environment;
  PlaceholderPage* first = nullptr;
  PlaceholderPage* second = nullptr;
  PlaceholderPage* error = nullptr;
  PlaceholderPage* language = nullptr;
  FramePages frame;
  // Counts the calls of MakeGenericPages and numbers the page texts, which tells remade pages from
  // the first ones.
  int pagesMade = 0;
  // Read by Start, so it has to be set before Create. Null means that no installation is running.
  OrvaInstaller::CancellableOperationHandler* startWith = nullptr;
  // The keyboard focus of the wizard's thread when it last got step message 4.
  std::atomic<Platform::HWND> focusSeen{nullptr};

 protected:
  std::wstring GetCancelledText() override { return L"Cancelled."; }
  std::wstring GetCancelQuestionText() override { return L"Cancel the installation?"; }
  void Start() override {
    SetRunningInstallation(startWith);
    ShowPage(first);
  }
  // Runs again after a language change: the second run makes "Second page 2" and overwrites the
  // pointers.
  std::vector<OrvaInstaller::WizardPage*> MakeGenericPages() override {
    ++pagesMade;
    first = new PlaceholderPage(GetPageArea(), L"First page " + std::to_wstring(pagesMade));
    second = new PlaceholderPage(GetPageArea(), L"Second page " + std::to_wstring(pagesMade), false);
    error = new PlaceholderPage(GetPageArea(), L"");
    // Sits in the title area, unlike the other pages, so it can show while the page area is
    // hidden.
    language = new PlaceholderPage(GetTitleArea(), L"Languages");
    std::vector<OrvaInstaller::WizardPage*> pages = {language, first, second, error};
    // Covers the four pages made here; the frame's pages hide themselves in their constructor.
    for (OrvaInstaller::WizardPage* page : pages) page->Hide();
    // Replacing the whole set also puts helpWithIssues back to false.
    frame = FramePages(GetPageArea());
    for (OrvaInstaller::WizardPage* page : frame.All()) pages.push_back(page);
    return pages;
  }
  OrvaInstaller::WizardPage* PrepareErrorPage(const std::wstring& text) override {
    error->SetText(text);
    return error;
  }
  OrvaInstaller::WizardPage* GetLanguagePage() const override { return language; }
  OrvaInstaller::WizardPage* PrepareHelpPage(bool withOptionIssues) override {
    frame.helpWithIssues = withOptionIssues;
    return frame.help;
  }
  OrvaInstaller::PreparationIssuesPage* GetIssuesPage() override { return frame.issues; }
  OrvaInstaller::ProgressPage* GetProgressPage() override { return frame.progress; }
  OrvaInstaller::CompletedPage* GetCompletedPage() override { return frame.completed; }
  // Ends the run the tests leave to the wizard: finished, WM_CLOSE closes.
  void OnStepMessage2() override {
    // Empties the slot that Start filled, so the frame no longer has a running step to deal with
    // on closing.
    SetRunningInstallation(nullptr);
    SetFinished(true);
  }
  // A step that moves the wizard on to its second page.
  void OnStepMessage3() override { ShowPage(second); }
  // GetFocus reports the focus of the calling thread, so it has to be sampled here, on the
  // wizard's thread. The atomic carries it to the test.
  void OnStepMessage4() override { focusSeen = Platform::GetFocus(); }
};

// The wizard made and shown on the test's thread, without a loop.
struct ShownWizard {
  // Declared before `window`, whose initialiser calls Create on it.
  TestWizard wizard;
  Platform::HWND window;
  ShownWizard() : window(wizard.Create(nullptr)) {
    Platform::ShowWindow(window, Platform::Win32::SW_SHOW);
    Pump();
  }
};

}  // namespace WizardTest
