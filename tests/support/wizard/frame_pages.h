#pragma once
// The pieces a test's own wizard is made of: an environment that records what
// the frame asked of it, a placeholder page (asking before the wizard closes
// or not), and the frame's issues, help, progress and completed pages as thin
// pages that record what the frame set on them. The program must link the
// wizard.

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
  Common::Error OpenHelp() override {
    ++helpOpened;
    return {};
  }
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

class IssuesPage : public OrvaInstaller::PreparationIssuesPage {
 public:
  explicit IssuesPage(WTLWidgets::Object* parent) : PreparationIssuesPage(parent) {}
  void SetNextCaption(bool upgrade) override { nextUpgrade = upgrade; }
  void SetNextEnabled(bool enabled) override { nextEnabled = enabled; }
  void SetBackVisible(bool visible) override { backVisible = visible; }
  void SetThirdButtonVisible(bool visible) override { thirdVisible = visible; }
  void SetIssues(const std::vector<EnterpriseInstaller::Message>& shown) override { issues = shown; }
  bool nextUpgrade = false, nextEnabled = true, backVisible = true, thirdVisible = true;
  std::vector<EnterpriseInstaller::Message> issues;
};

class TestProgressPage : public OrvaInstaller::ProgressPage {
 public:
  explicit TestProgressPage(WTLWidgets::Object* parent) : ProgressPage(parent) {}
  void SetCancelEnabled(bool enabled) override { cancelEnabled.push_back(enabled); }
  std::vector<bool> cancelEnabled;
};

class TestCompletedPage : public OrvaInstaller::CompletedPage {
 public:
  explicit TestCompletedPage(WTLWidgets::Object* parent) : CompletedPage(parent) {}
  void SetCompletionKind(OrvaInstaller::CompletionKind kind) override { kinds.push_back(kind); }
  void ShowProgressErrors() override { shown.push_back(L"errors"); }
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
    for (OrvaInstaller::WizardPage* page : All()) page->Hide();
  }
  FramePages() = default;
  std::vector<OrvaInstaller::WizardPage*> All() const { return {issues, help, progress, completed}; }
  IssuesPage* issues = nullptr;
  PlaceholderPage* help = nullptr;
  TestProgressPage* progress = nullptr;
  TestCompletedPage* completed = nullptr;
  bool helpWithIssues = false;
};

}  // namespace WizardTest
