#pragma once

namespace OrvaInstaller {

// Turns SIGINT and SIGTERM into a request to end the run (RunEnding) with
// the cancelled run's outcome, 0x627539, instead of ending the process in the
// middle of an installation; the quiet run's cancellation (RunCancellation)
// is one of the stoppers, the wizard adds its own while it runs. A second
// signal ends the process at once. Call first in main, before any thread
// starts, so that every thread inherits the mask.
void CancelRunOnSignals();

}  // namespace OrvaInstaller
