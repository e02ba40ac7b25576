#pragma once
// A wizard with placeholder pages for the frame's tests: a first page that
// asks before closing, a second that does not, an error page and a language
// page; it records what the frame asked of its environment.

#include <memory>
#include <string>
#include <vector>

#include "ui/widgets/chrome/window_buttons.h"
#include "ui/widgets/label.h"
#include "ui/wizard/frame/wizard_base.h"

namespace WizardTest {

struct RecordingEnvironment : OrvaInstaller::WizardEnvironment {
  std::wstring GetWizardTitleText() override { return L"Agent Setup"; }
  std::wstring GetWizardPagesText() override { return L"Welcome"; }
  std::wstring GetLogDirectory() override { return L"C:\\ProgramData\\logs"; }
  void OpenHelp() override { ++helpOpened; }
  int helpOpened = 0;
};

class PlaceholderPage : public OrvaInstaller::WizardPage {
 public:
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

class TestWizard : public OrvaInstaller::WizardBase {
 public:
  explicit TestWizard(std::shared_ptr<RecordingEnvironment> environment = std::make_shared<RecordingEnvironment>())
      : WizardBase(environment), environment(std::move(environment)) {}

  std::shared_ptr<RecordingEnvironment> environment;
  PlaceholderPage* first = nullptr;
  PlaceholderPage* second = nullptr;
  PlaceholderPage* error = nullptr;
  PlaceholderPage* language = nullptr;
  int pagesMade = 0;
  OrvaInstaller::CancellableOperationHandler* startWith = nullptr;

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
    return pages;
  }
  OrvaInstaller::WizardPage* PrepareErrorPage(const std::wstring& text) override {
    error->SetText(text);
    return error;
  }
  OrvaInstaller::WizardPage* GetLanguagePage() const override { return language; }
  // Ends the run the tests leave to the wizard: finished, WM_CLOSE closes.
  void OnStepMessage2() override {
    SetRunningInstallation(nullptr);
    SetFinished(true);
  }
};

}  // namespace WizardTest
