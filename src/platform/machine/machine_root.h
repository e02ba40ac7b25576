#pragma once
#include <cstdint>
#include <string>

// The machine root: the folder that holds all state of the emulated Windows
// machine (machine.db and the drives). It is the test override when set, else
// $ORVA_MACHINE_ROOT, else <state dir>/orva/machine where the state dir is
// $XDG_STATE_HOME or ~/.local/state. A root that holds no machine yet is made
// with the default profile on its first use.
namespace Platform {

// The root of the current machine, without a trailing "/".
std::string GetMachineRoot();

// Points the whole process at root (empty restores the normal choice). Every
// thread's next machine call uses the new root. For tests, which make a fresh
// root in a temporary folder.
void SetMachineRootForTesting(const std::string& root);

// Bumped by every SetMachineRootForTesting; caches of machine state compare it.
std::uint64_t MachineRootGeneration() noexcept;

// Opens the calling thread's connection to the current machine as its first
// machine call would, making the machine when the root holds none. Returns
// 0, or ERROR_ACCESS_DENIED (ERROR_OUTOFMEMORY) with what failed in problem
// ("cannot open <root>/machine.db: Is a directory"), so a program can refuse
// an unusable root at its start rather than meet it in some later call.
std::uint32_t OpenMachine(std::string& problem);

// The profile a machine is made with when none is named.
inline constexpr char kDefaultMachineProfile[] = "default";

// Makes a machine at root (the folder is created, mode 0700) from the named
// profile (platform/machine/machine_profile.h). Returns a Win32 code: 0, or
// ERROR_ALREADY_EXISTS when root already holds a machine,
// ERROR_INVALID_PARAMETER for an unknown profile, ERROR_ACCESS_DENIED or
// ERROR_PATH_NOT_FOUND when the folder or database cannot be made.
std::uint32_t CreateMachine(const std::string& root, const std::string& profile);

// Whether root holds a machine. Never makes one, so a reader can refuse a
// folder that was mistyped instead of filling it.
bool MachineExists(const std::string& root);

}  // namespace Platform
