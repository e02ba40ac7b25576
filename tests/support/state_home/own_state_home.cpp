// Every test program keeps its default emulated machine in a fresh folder of
// its own, made before main runs and removed when the program ends, so a test
// that sets up no machine never reads or changes the user's own: the default
// machine root lives under $XDG_STATE_HOME, and ORVA_MACHINE_ROOT would name
// another.

#include <cstdlib>

#include "support/temp_folder.h"

namespace {

struct OwnStateHome {
  TestSupport::TempFolder folder{"orva-state"};
  OwnStateHome() {
    setenv("XDG_STATE_HOME", folder.Path().c_str(), 1);
    unsetenv("ORVA_MACHINE_ROOT");
  }
};

const OwnStateHome kOwnStateHome;

}  // namespace
