#pragma once
#include <cstdint>
#include <string>

#include "platform/window/gdi.h"
#include "ui/widgets/edit/edit_box_events.h"
#include "ui/widgets/packers.h"
#include "ui/widgets/page/control_events_handler.h"

// The base of every page the wizard window shows in its page area: a vertical
// packer of the page area's size (512 x 512 design units) with the four
// questions the wizard asks when the user goes Back or closes the window.
//
// A page that hosts native edit boxes registers them by control id (Edits(),
// its panels' boxes too). The wizard passes the notifications of the shown
// page's controls to it as its ControlEventsHandler: focus and colour reach
// the box under the id (an id without one is ignored); a change reaches
// OnEditChange. Before it shows the page, every box shows its text or its
// hint, then OnShow runs.
namespace OrvaInstaller {

class WizardPage : public WTLWidgets::ObjectVerticalPacker, public ControlEventsHandler {
 public:
  explicit WizardPage(WTLWidgets::Object* parent);

  // Back passes over pages that only show progress.
  virtual bool IsSkippedOnBack() const { return false; }
  // Closing the window on this page first asks the exit question.
  virtual bool AsksBeforeClose() const { return true; }
  virtual std::wstring GetExitQuestionText() const;
  // Navigation pages enable or disable their Back button.
  virtual void SetBackEnabled(bool) {}

  // A shown packer with the PNG image centred horizontally; the icon object.
  WTLWidgets::Object* AddCenteredIcon(std::uint32_t imageId);

  // The wizard, before it shows the page (still hidden).
  void PrepareToShow();
  void OnEditSetFocus(std::uint32_t id) final;
  void OnEditKillFocus(std::uint32_t id) final;
  void OnEditCtlColor(std::uint32_t id, Platform::HDC context) final;
  void OnEditChange(std::uint32_t) override {}

 protected:
  // What the page sets afresh each time it is shown, after its boxes.
  void OnShow() override {}
  // Not owned.
  WTLWidgets::EditBoxes& Edits() { return edits_; }
  const WTLWidgets::EditBoxes& Edits() const { return edits_; }

 private:
  WTLWidgets::EditBoxes edits_;
};

}  // namespace OrvaInstaller
