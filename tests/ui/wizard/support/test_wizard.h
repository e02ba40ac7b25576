#pragma once
// A wizard with placeholder pages for the frame's tests: a first page that
// asks before closing, a second that does not, an error page, a language page
// and the frame's thin pages (support/wizard/frame_pages.h); it records what
// the frame asked of its environment, and its step messages end the run, go
// to the second page (or do the test's work) and note the keyboard focus.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/window.h"
#include "support/message_pump.h"
#include "support/wizard/frame_pages.h"
#include "ui/wizard/frame/wizard_base.h"

namespace WizardTest {

class TestWizard : public OrvaInstaller::WizardBase {
 public:
  explicit TestWizard(std::shared_ptr<RecordingEnvironment> environment = std::make_shared<RecordingEnvironment>())
      : WizardBase(environment), environment(std::move(environment)) {}

  std::shared_ptr<RecordingEnvironment> environment;
  PlaceholderPage* first = nullptr;
  PlaceholderPage* second = nullptr;
  PlaceholderPage* error = nullptr;
  PlaceholderPage* language = nullptr;
  FramePages frame;
  int pagesMade = 0;
  OrvaInstaller::CancellableOperationHandler* startWith = nullptr;
  // The keyboard focus of the wizard's thread when it last got step message
  // 4, and how many it got.
  std::atomic<Platform::HWND> focusSeen{nullptr};
  std::atomic<int> step4Count{0};
  // Step message 3 does this instead, when set.
  std::function<void()> stepWork;

 protected:
  std::wstring GetCancelledText() override { return L"Cancelled."; }
  std::wstring GetCancelQuestionText() override { return L"Cancel the installation?"; }
  void Start() override {
    SetRunningInstallation(startWith);
    ShowPage(first);
  }
  std::vector<OrvaInstaller::WizardPage*> MakeGenericPages() override {
    ++pagesMade;
    first = new PlaceholderPage(GetPageArea(), L"First page " + std::to_wstring(pagesMade));
    second = new PlaceholderPage(GetPageArea(), L"Second page " + std::to_wstring(pagesMade), false);
    error = new PlaceholderPage(GetPageArea(), L"");
    language = new PlaceholderPage(GetTitleArea(), L"Languages");
    std::vector<OrvaInstaller::WizardPage*> pages = {language, first, second, error};
    for (OrvaInstaller::WizardPage* page : pages) page->Hide();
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
    SetRunningInstallation(nullptr);
    SetFinished(true);
  }
  // A step that moves the wizard on to its second page.
  void OnStepMessage3() override {
    if (stepWork) {
      stepWork();
    } else {
      ShowPage(second);
    }
  }
  void OnStepMessage4() override {
    focusSeen = Platform::GetFocus();
    ++step4Count;
  }
};

// The wizard made and shown on the test's thread, without a loop.
struct ShownWizard {
  TestWizard wizard;
  Platform::HWND window;
  ShownWizard() : window(wizard.Create(nullptr)) {
    Platform::ShowWindow(window, Platform::Win32::SW_SHOW);
    TestSupport::PumpQueuedMessages();
  }
};

}  // namespace WizardTest
