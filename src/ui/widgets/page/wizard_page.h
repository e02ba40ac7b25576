#pragma once
#include <cstdint>
#include <string>

#include "platform/window/gdi.h"
#include "ui/widgets/packers.h"

// The base of every page the wizard window shows in its page area: a vertical
// packer of the page area's size (512 x 512 design units) with the four
// questions the wizard asks when the user goes Back or closes the window.
namespace OrvaInstaller {

class WizardPage : public WTLWidgets::ObjectVerticalPacker {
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
};

// Pages that host native edit controls implement this too: the wizard passes
// the notifications of the current page's controls by control id.
class ControlEventsHandler {
 public:
  virtual ~ControlEventsHandler() = default;
  virtual void OnShow() = 0;
  virtual void OnEditSetFocus(std::uint32_t id) = 0;
  virtual void OnEditKillFocus(std::uint32_t id) = 0;
  virtual void OnEditChange(std::uint32_t id) = 0;
  // The page may set the text colour on the device context.
  virtual void OnEditCtlColor(std::uint32_t id, Platform::HDC context) = 0;
};

}  // namespace OrvaInstaller
