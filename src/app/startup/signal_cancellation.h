#pragma once

namespace OrvaInstaller {

// Turns SIGINT and SIGTERM into the run's cancellation (RunCancellation)
// instead of ending the process in the middle of an installation. Call first
// in main, before any thread starts, so that every thread inherits the mask.
void CancelRunOnSignals();

}  // namespace OrvaInstaller
