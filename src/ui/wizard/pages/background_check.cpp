/*
 * Runs a page's check on a worker and keeps the page's look in step with it. Start puts the page
 * into its busy look and then starts the run; the run reports to End, which undoes that look and
 * passes the outcome to the page's handler. Whether row_ is set selects the busy look in both, so
 * each change in Start needs its counterpart in End.
 */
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

// The two factories set exactly one of `row` and `standIn`, and the code below tests row_ alone.
BackgroundCheck::BackgroundCheck(NavigationWizardPage& page, WTLWidgets::Object* row, WizardPage* standIn,
                                 Handler handler, std::uint32_t cancelCommand)
    : page_(page),
      row_(row),
      standIn_(standIn),
      handler_(std::move(handler)),
      cancelCommand_(cancelCommand),
      run_(page, [this](CheckOutcome outcome, const Common::Error& error) { End(outcome, error); }) {}

// The run goes first: it waits for a running check, and no outcome may
// reach a page being destroyed.
BackgroundCheck::~BackgroundCheck() { run_.Stop(); }

void BackgroundCheck::Start(EnterpriseInstaller::OperationPtr operation) {
  if (row_) {
    page_.Frame().SetButtonsEnabled(false);
    // Must follow the call that disables all the buttons, or the cancel button would be disabled
    // too.
    if (cancelCommand_ != 0) page_.Frame().SetButtonEnabled(cancelCommand_, true);
    row_->Show();
    page_.Relayout();
  } else {
    page_.Hide();
    standIn_->Show();
    standIn_->Redraw();
  }
  // Started last, so the busy look is in place before any outcome can arrive to undo it.
  run_.Start(std::move(operation));
}

void BackgroundCheck::Cancel() { run_.Cancel(); }

void BackgroundCheck::End(CheckOutcome outcome, const Common::Error& error) {
  if (row_) {
    row_->Hide();
    page_.Frame().SetButtonsEnabled(true);
    page_.Relayout();
  } else {
    standIn_->Hide();
    // After a pass the page stays hidden, as the handler is expected to move on; showing it first
    // would make it flash up.
    if (outcome != CheckOutcome::kPassed) {
      page_.NavigationWizardPage::Show();
      page_.Redraw();
    }
  }
  handler_(outcome, error);
}

}  // namespace OrvaInstaller
