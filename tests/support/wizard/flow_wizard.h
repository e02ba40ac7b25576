/*
 * The wizard builds its pages once, in MakeGenericPages, and the getters then hand the flow those
 * same pages, so a test can look at a page through the public pointers while the flow shows it.
 * The page pointers are null until MakeGenericPages has run. Tests steer a run through plain
 * public fields: the command line's options, the summary's lists and closeOnceCancelled.
 */
#pragma once
// The installation flow with thin pages of the test's own: the frame's pages
// that record what the flow set on them, placeholder pages for the flow's
// own, a summary whose shown pages and pages in error the test sets, and a
// command line of the test's options. The program must link the wizard.

#include <memory>
#include <string>
#include <vector>

#include "installer/framework/operations/progress_callback.h"
#include "platform/window/message_loop.h"
#include "support/wizard/frame_pages.h"
#include "ui/wizard/flow/installation_wizard_base.h"

namespace FlowTest {

struct FlowCommandLine : OrvaInstaller::InstallationCommandLine {
  std::vector<std::wstring> options;
  bool optionIssues = false;
  // The whole name has to match, with its case: with "Quiet" in the list, asking for "quiet" gives
  // false.
  bool HasOption(const std::wstring& name) const override {
    for (const auto& option : options) {
      if (option == name) return true;
    }
    return false;
  }
  bool HasOptionIssues() const override { return optionIssues; }
};

class SummaryPage : public OrvaInstaller::InstallationSettingsPage {
 public:
  using InstallationSettingsPage::InstallationSettingsPage;
  std::vector<OrvaInstaller::WizardPage*> GetShownPages() override { return shown; }
  std::vector<OrvaInstaller::WizardPage*> GetPagesWithErrors() override { return withErrors; }
  std::vector<OrvaInstaller::WizardPage*> shown, withErrors;
};

class FlowWizard : public OrvaInstaller::InstallationWizardBase {
 public:
  FlowWizard(std::shared_ptr<OrvaInstaller::InstallerLogicBase> logic,
             std::shared_ptr<OrvaInstaller::InstallerLogicExecutorBase> executor,
             std::shared_ptr<OrvaInstaller::InstallationCommandLine> commandLine)
      : InstallationWizardBase({std::make_shared<WizardTest::RecordingEnvironment>(), std::move(logic),
                                std::move(executor), std::move(commandLine)}) {}

  using Page = WizardTest::PlaceholderPage;
  // These do not own the pages; each page is created with the page area as its parent.
  Page *preparing = nullptr, *install = nullptr, *modify = nullptr, *upgrade = nullptr, *error = nullptr;
  SummaryPage* summary = nullptr;
  WizardTest::FramePages frame;
  // Ends the run once the cancellation is shown, as the user would then.
  bool closeOnceCancelled = false;

 protected:
  std::wstring GetCancelledText() override {
    // The close is posted, not sent, so it waits in the window's queue until this call has
    // returned the text to the flow.
    if (closeOnceCancelled) Platform::PostMessageW(GetHostWindow(), Platform::Win32::WM_CLOSE, 0, 0);
    return L"Cancelled.";
  }
  std::vector<OrvaInstaller::WizardPage*> MakeGenericPages() override {
    auto make = [&](const wchar_t* text, bool asks = true) { return new Page(GetPageArea(), text, asks); };
    preparing = make(L"Preparing");
    install = make(L"Install");
    modify = make(L"Modify");
    upgrade = make(L"Upgrade");
    error = make(L"");
    summary = new SummaryPage(GetPageArea());
    std::vector<OrvaInstaller::WizardPage*> pages = {preparing, install, modify, upgrade, error, summary};
    // Only the six pages above need hiding here; the FramePages constructor hides its own.
    for (OrvaInstaller::WizardPage* page : pages) page->Hide();
    // This replaces the default frame with its null pointers, and also sets helpWithIssues back to
    // false.
    frame = WizardTest::FramePages(GetPageArea());
    for (OrvaInstaller::WizardPage* page : frame.All()) pages.push_back(page);
    return pages;
  }
  // One page serves every error, so a new text replaces the one before.
  OrvaInstaller::WizardPage* PrepareErrorPage(const std::wstring& text) override {
    error->SetText(text);
    return error;
  }
  void ShowInstallPage() override { ShowPage(install); }
  OrvaInstaller::WizardPage* GetPreparingPage() override { return preparing; }
  OrvaInstaller::ProgressPage* GetProgressPage() override { return frame.progress; }
  // The callback is a member and drops what it is told; the pointer is good only as long as the
  // wizard lives.
  EnterpriseInstaller::ProgressCallback* GetProgressCallback() override { return &progressCallback_; }
  OrvaInstaller::WizardPage* GetModifyPage() override { return modify; }
  OrvaInstaller::WizardPage* GetUpgradePage() override { return upgrade; }
  OrvaInstaller::PreparationIssuesPage* GetIssuesPage() override { return frame.issues; }
  OrvaInstaller::InstallationSettingsPage* GetSummaryPage() override { return summary; }
  OrvaInstaller::CompletedPage* GetCompletedPage() override { return frame.completed; }
  OrvaInstaller::WizardPage* PrepareHelpPage(bool withOptionIssues) override {
    frame.helpWithIssues = withOptionIssues;
    return frame.help;
  }
  // The error is not read: the shared error page comes back with whatever text was last set on it.
  OrvaInstaller::WizardPage* PrepareTrustVerificationPage(const Common::Error&) override { return error; }

 private:
  EnterpriseInstaller::NullProgressCallback progressCallback_;
};

}  // namespace FlowTest
