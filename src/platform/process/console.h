#pragma once
#include <cstdint>

// Console text attributes (GetConsoleScreenBufferInfo's wAttributes and
// SetConsoleTextAttribute). The process has one console; a standard stream
// is on it only while it is a terminal. Attributes are shown as ANSI colour
// sequences written to the stream's C stdio FILE, so they stay in order with
// the text written there; a redirected stream gets nothing.
namespace Platform {

namespace Win32 {
inline constexpr std::uint16_t FOREGROUND_BLUE = 0x1;
inline constexpr std::uint16_t FOREGROUND_GREEN = 0x2;
inline constexpr std::uint16_t FOREGROUND_RED = 0x4;
inline constexpr std::uint16_t FOREGROUND_INTENSITY = 0x8;
inline constexpr std::uint16_t BACKGROUND_BLUE = 0x10;
inline constexpr std::uint16_t BACKGROUND_GREEN = 0x20;
inline constexpr std::uint16_t BACKGROUND_RED = 0x40;
inline constexpr std::uint16_t BACKGROUND_INTENSITY = 0x80;
}  // namespace Win32

enum class StdStream { Output, Error };

// The console's attributes (light grey on black, 0x07, at start); false when
// the stream is not a terminal.
bool GetConsoleTextAttribute(StdStream stream, std::uint16_t& attributes) noexcept;

// Sets the console's attributes and writes their sequence to the stream;
// false when the stream is not a terminal.
bool SetConsoleTextAttribute(StdStream stream, std::uint16_t attributes) noexcept;

}  // namespace Platform
