#pragma once

// Whether the VC++ 2017 runtime prerequisite is already in place.

namespace OrvaInstaller {

// The build registered for the VC++ 14 x64 runtime ("Bld") is 34438 or later;
// a missing key or value answers false.
bool IsVcRedist2017Installed();

// ucrtbase.dll of the system folder has the file version 10.0.10240.0 or
// later; a missing file answers false, other failures raise Common::Error.
bool IsUniversalCrtAvailable();

}  // namespace OrvaInstaller
