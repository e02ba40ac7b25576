#include "support/time_bounds.h"

namespace TestSupport {

// Set for this file alone (tests/CMakeLists.txt), so changing it builds
// no test anew.
int TimeBoundScale() { return ORVA_TIME_BOUND_SCALE; }

}  // namespace TestSupport
