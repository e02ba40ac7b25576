#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "ui/widgets/dialog/base_dialog.h"
#include "ui/widgets/page/wizard_page.h"
#include "ui/wizard/pages/completed_page.h"
#include "ui/wizard/workers/dialog_gate.h"

// What a road of the wizard (registration, security) asks of the wizard it
// runs in, and nothing more: the roads own their pages, the wizard shows
// them. UI thread only.
namespace OrvaInstaller {

// Its gate holds what a road's work brings while a dialog is open.
class RoadHost : public virtual DialogGate {
 public:
  RoadHost() = default;
  RoadHost(const RoadHost&) = delete;
  RoadHost& operator=(const RoadHost&) = delete;
  virtual ~RoadHost() = default;

  // Shows the page, kept in the history for Back.
  virtual void ShowPage(WizardPage* page) = 0;
  // Runs the dialog modally over the wizard; the pressed id.
  virtual std::intptr_t RunModalDialog(BaseDialog& dialog) = 0;
  // The completed page, for a road to prepare before it is shown.
  virtual PageCompleted* GetCompleted() const = 0;
  // The completed page with the installation's errors, as the frame shows
  // it: no road is asked again first.
  virtual void ShowCompletedPage() = 0;
  // The completed page with the message instead.
  virtual void ShowCompletedWithMessage(const std::wstring& message) = 0;
  // The progress page, its bar creeping over the text, while work that
  // reports no progress runs; its Cancel and the window's close button stay
  // live.
  virtual void ShowWaiting(const std::wstring& text) = 0;
};

}  // namespace OrvaInstaller
