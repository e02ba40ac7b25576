#pragma once
#include <cstdint>

#include "platform/window/gdi.h"

// What the wizard window passes to the page it shows about the page's native
// edit controls, each by the id of the control that sent it.
namespace OrvaInstaller {

class ControlEventsHandler {
 public:
  virtual ~ControlEventsHandler() = default;
  // Each time the page is about to be shown.
  virtual void OnShow() = 0;
  virtual void OnEditSetFocus(std::uint32_t id) = 0;
  virtual void OnEditKillFocus(std::uint32_t id) = 0;
  // The text of a control changed (a hint coming or going too).
  virtual void OnEditChange(std::uint32_t id) = 0;
  // Sets the text colour of the control on the device context.
  virtual void OnEditCtlColor(std::uint32_t id, Platform::HDC context) = 0;
};

}  // namespace OrvaInstaller
