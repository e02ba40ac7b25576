#pragma once

// Starts something for the person at the desktop (the help link's browser)
// as that person, unelevated, though the installer itself runs elevated: the
// desktop shell, which runs as the desktop user, is asked to start it.

#include <cstdint>
#include <string>

namespace OrvaInstaller {

inline constexpr std::uint32_t kOpenApplicationFailedCode = 0x627579;

// Hands the file or address, its parameters and working folder to the desktop
// shell's ShellExecute with the default verb, shown normally. Raises
// Common::Error 0x627579 "Failed to open the application." with the failing
// HRESULT as its cause; when no desktop shell runs, the cause is
// E_NOINTERFACE and nothing is started.
void ExecuteUnelevated(const std::wstring& file, const std::wstring& parameters, const std::wstring& folder);

}  // namespace OrvaInstaller
