#pragma once

// The run's log folder: "bootstrapper.log" and the logs of the packages and
// prerequisites of the run are written there. Set once per run, before
// anything is logged to the file; read from any thread.

#include <cstdint>
#include <string>

namespace OrvaInstaller {

// "Failed to create directory '{0}' for the log."
inline constexpr std::uint32_t kLogDirectoryUnusable = 0x00627552;

// Makes the folder (and its missing parents) and keeps its full path, a
// relative path being taken from the current folder. Raises 0x00627552, the
// file layer's or the system's error as cause, when the path names no folder,
// the folder cannot be created, or "bootstrapper.log" cannot be opened in it
// for appending (it is made when missing): a run never goes on without its
// log. Nothing is kept then.
void SetLogDirectory(const std::wstring& path);

// The kept folder; empty before SetLogDirectory succeeded.
std::wstring GetLogDirectory();

// The kept folder joined with "bootstrapper.log".
std::wstring GetBootstrapperLogPath();

}  // namespace OrvaInstaller
