#pragma once

// The codes by which a run of the program ends. Their meanings never change.

#include <cstdint>

namespace OrvaInstaller {

inline constexpr std::uint32_t kUnexpectedExceptionCode = 0x627530;
inline constexpr std::uint32_t kCancelledByUserCode = 0x627539;
inline constexpr std::uint32_t kInvalidCommandLineCode = 0x627556;
inline constexpr std::uint32_t kCriticalIssuesCode = 0x62755B;
// A start that needs the graphical wizard where no display can show it.
inline constexpr std::uint32_t kNoDisplayCode = 0x6275A0;
// Start-up failed before the application existed.
inline constexpr int kStartUpFailedExitCode = -1;

}  // namespace OrvaInstaller
