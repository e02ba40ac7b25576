#pragma once

// Restarting the machine in the middle of an installation: the installer is
// registered to start again at the user's next logon, then the restart is
// asked for.

#include <cstdint>
#include <string>

namespace EnterpriseInstaller {

inline constexpr std::uint32_t kAutomaticRestartFailedCode = 0x624E9E;

// The full path of this program's file; a path longer than MAX_PATH raises
// an internal error (cut, it would name another program).
std::wstring GetOwnProgramPath();

// Writes "\"<program path>\" <arguments>" as the REG_SZ value `name` of
// HKCU\Software\Microsoft\Windows\CurrentVersion\RunOnce (the key is made
// when missing). Raises the registry layer's error unchanged.
void RegisterRunOnce(const std::wstring& name, const std::wstring& arguments);

// Asks for a restart without forcing applications closed and returns once it
// has been initiated. A refusal raises 0x624E9E with the Windows error as its
// cause; a RunOnce value written before stays.
void Reboot();

}  // namespace EnterpriseInstaller
