#pragma once
#include <string>
#include <vector>

#include "installer/domain/inspection/message.h"
#include "ui/widgets/page/wizard_page.h"

// What the wizard window and its flow ask of the concrete wizard's pages
// that they configure themselves: the issues page, the summary of the
// settings pages, the progress page and the completed page. The concrete
// pages implement these; the wizard holds them without owning. UI thread.
namespace OrvaInstaller {

class PreparationIssuesPage : public WizardPage {
 public:
  using WizardPage::WizardPage;
  // Next reads "Upgrade" for an upgrade, else "Install".
  virtual void SetNextCaption(bool upgrade) = 0;
  virtual void SetNextEnabled(bool enabled) = 0;
  virtual void SetBackVisible(bool visible) = 0;
  virtual void SetThirdButtonVisible(bool visible) = 0;
  virtual void SetIssues(const std::vector<EnterpriseInstaller::Message>& issues) = 0;
};

class InstallationSettingsPage : public WizardPage {
 public:
  using WizardPage::WizardPage;
  // The settings pages the summary lists, in its order.
  virtual std::vector<WizardPage*> GetShownPages() = 0;
  // Only those whose setting is in error.
  virtual std::vector<WizardPage*> GetPagesWithErrors() = 0;
};

class ProgressPage : public WizardPage {
 public:
  using WizardPage::WizardPage;
  // Whether the running installation may be cancelled now: the window
  // buttons and the page's cancel link follow it.
  virtual void SetCancelEnabled(bool enabled) = 0;
  // Shows what other threads reported since (UI thread).
  virtual void ApplyReportedProgress() {}
};

// Which first page the flow chose after the preparation; it picks the
// completed page's text.
enum class CompletionKind : int { kMst = 0, kDefault = 1, kModify = 2, kUpgrade = 3, kNewInstallation = 5 };

class CompletedPage : public WizardPage {
 public:
  using WizardPage::WizardPage;
  virtual void SetCompletionKind(CompletionKind kind) = 0;
  // The errors the installation's progress collected, if any.
  virtual void ShowProgressErrors() = 0;
  virtual void SetMessage(const std::wstring& message) = 0;
  // The installation needs a restart to finish.
  virtual void SetRebootRequired() = 0;
};

}  // namespace OrvaInstaller
