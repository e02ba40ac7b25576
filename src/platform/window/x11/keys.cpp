/*
 * Maps an X keysym along two separate, stateless paths, to a Win32 virtual key and to the
 * character it types; each returns 0 when nothing matches, so one key may have either, both or
 * neither.
 */
#include "platform/window/x11/keys.h"

#include "platform/window/window_types.h"

namespace Platform::X11 {

using namespace Win32;

std::uint32_t VirtualKeyOfKeysym(std::uint32_t keysym) noexcept {
  // Win32 letter keys use the capital's code, so 'q' (0x71) gives 0x51.
  if (keysym >= 'a' && keysym <= 'z') return keysym - 'a' + 'A';
  if ((keysym >= 'A' && keysym <= 'Z') || (keysym >= '0' && keysym <= '9')) return keysym;
  // Both runs are consecutive: 0xFFC0 gives VK_F1 + 2, which is VK_F3.
  if (keysym >= 0xFFBE && keysym <= 0xFFC9) return VK_F1 + (keysym - 0xFFBE);  // F1 .. F12
  switch (keysym) {
    case 0x0020: return VK_SPACE;
    case 0xFF08: return VK_BACK;
    case 0xFF09:
    case 0xFE20: return VK_TAB;  // ISO_Left_Tab is Shift+Tab
    case 0xFF0D:
    case 0xFF8D: return VK_RETURN;
    case 0xFF1B: return VK_ESCAPE;
    case 0xFF50: return VK_HOME;
    case 0xFF51: return VK_LEFT;
    case 0xFF52: return VK_UP;
    case 0xFF53: return VK_RIGHT;
    case 0xFF54: return VK_DOWN;
    case 0xFF57: return VK_END;
    case 0xFFFF: return VK_DELETE;
    case 0xFFE1:
    case 0xFFE2: return VK_SHIFT;
    case 0xFFE3:
    case 0xFFE4: return VK_CONTROL;
    case 0xFFE9:
    case 0xFFEA: return VK_MENU;
    default: return 0;
  }
}

char32_t CharacterOfKeysym(std::uint32_t keysym) noexcept {
  // Here the keysym equals the Latin-1 code point; the gap between the ranges is control codes.
  if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF)) return keysym;
  // Unicode key symbols carry the code point under 0x01000000.
  if (keysym >= 0x01000100 && keysym <= 0x0110FFFF) return keysym - 0x01000000;
  return 0;
}

}  // namespace Platform::X11
