#pragma once
#include <cstdint>

// X key symbols turned into the virtual keys and characters of Win32 key
// messages.
namespace Platform::X11 {

// 0 for a key with no virtual key of ours.
std::uint32_t VirtualKeyOfKeysym(std::uint32_t keysym) noexcept;
// The character a key types (Latin-1 and Unicode key symbols); 0 for keys
// that type nothing.
char32_t CharacterOfKeysym(std::uint32_t keysym) noexcept;

}  // namespace Platform::X11
