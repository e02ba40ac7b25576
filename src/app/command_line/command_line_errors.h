#pragma once

// Errors of the command-line processor.

#include <cstdint>

namespace OrvaInstaller {

inline constexpr std::uint32_t kOptionNotGiven = 0x627553;      // GetOption of an absent option
inline constexpr std::uint32_t kCommandLineNotParsed = 0x627554;  // a token no declared option accepts

}  // namespace OrvaInstaller
