#pragma once

// Where the graphical wizard is shown. The program's entry chooses the
// display (the X11 presenter on $DISPLAY), since only the program may link
// X; the application asks for it only when it runs the wizard, so an
// unattended run never touches a display.

#include <functional>
#include <memory>
#include <string>

namespace OrvaInstaller {

// The display is in use while the object lives.
class DisplaySession {
 public:
  virtual ~DisplaySession() = default;
};

// Opens the display; null, with the reason, when there is none.
using DisplayOpener = std::function<std::unique_ptr<DisplaySession>(std::string& reason)>;

}  // namespace OrvaInstaller
