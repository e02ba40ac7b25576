#include "ui/wizard/pages/background_check.h"

#include <utility>

namespace OrvaInstaller {

std::unique_ptr<BackgroundCheck> BackgroundCheck::WithBusyRow(NavigationWizardPage& page, WTLWidgets::Object* row,
                                                              Handler handler, std::uint32_t cancelCommand) {
  return std::unique_ptr<BackgroundCheck>(new BackgroundCheck(page, row, nullptr, std::move(handler), cancelCommand));
}

std::unique_ptr<BackgroundCheck> BackgroundCheck::WithStandIn(NavigationWizardPage& page, WizardPage* standIn,
                                                              Handler handler) {
  return std::unique_ptr<BackgroundCheck>(new BackgroundCheck(page, nullptr, standIn, std::move(handler), 0));
}

BackgroundCheck::BackgroundCheck(NavigationWizardPage& page, WTLWidgets::Object* row, WizardPage* standIn,
                                 Handler handler, std::uint32_t cancelCommand)
    : page_(page), row_(row), standIn_(standIn), handler_(std::move(handler)), cancelCommand_(cancelCommand) {}

// The launcher goes first: it waits for a running check, and no outcome may
// reach a page being destroyed.
BackgroundCheck::~BackgroundCheck() { launcher_.reset(); }

void BackgroundCheck::Start(EnterpriseInstaller::OperationPtr operation) {
  running_ = true;
  cancelled_ = false;
  if (row_) {
    page_.Frame().SetButtonsEnabled(false);
    if (cancelCommand_ != 0) page_.Frame().SetButtonEnabled(cancelCommand_, true);
    row_->Show();
    page_.Relayout();
  } else {
    page_.Hide();
    standIn_->Show();
    standIn_->Redraw();
  }
  launcher_.reset();
  launcher_ = std::make_unique<OperationLauncher>(this);
  launcher_->Add(std::move(operation));
  launcher_->Start();
}

void BackgroundCheck::Cancel() {
  if (!running_) return;
  cancelled_ = true;
  launcher_->Cancel();
}

void BackgroundCheck::End(CheckOutcome outcome, const Common::Error& error) {
  running_ = false;
  if (row_) {
    row_->Hide();
    page_.Frame().SetButtonsEnabled(true);
    page_.Relayout();
  } else {
    standIn_->Hide();
    if (outcome != CheckOutcome::kPassed) {
      page_.NavigationWizardPage::Show();
      page_.Redraw();
    }
  }
  handler_(outcome, error);
}

// A check the page cancelled ends as cancelled, even when it got further first.
void BackgroundCheck::OnError(const Common::Error& error) {
  if (cancelled_) return OnCancelled();
  End(CheckOutcome::kFailed, error);
}

void BackgroundCheck::OnCancelled() { End(CheckOutcome::kCancelled, Common::Error()); }

void BackgroundCheck::OnCompleted() {
  if (cancelled_) return OnCancelled();
  End(CheckOutcome::kPassed, Common::Error());
}

}  // namespace OrvaInstaller
