/*
 * Checks the two translations of an X key symbol, to a virtual key and to a character, where zero
 * means there is none.
 */
#include "platform/window/x11/keys.h"

#include <gtest/gtest.h>

#include "platform/window/window_types.h"

namespace {
using namespace Platform::X11;
using namespace Platform::Win32;

TEST(X11KeysTest, KeySymbolsGiveVirtualKeysAndCharacters) {
  struct Case {
    std::uint32_t keysym;
    std::uint32_t virtualKey;
    char32_t character;
  };
  // Letters share the upper-case virtual key but keep their case as characters. Symbols from
  // 0x01000000 up carry the code point in the low bits: 0x010020AC gives U+20AC. 0xFE03 yields
  // neither, hence two zeros.
  for (const Case& c : {Case{'a', 'A', U'a'}, Case{'Q', 'Q', U'Q'}, Case{'7', '7', U'7'}, Case{' ', VK_SPACE, U' '},
                        Case{0xFF0D, VK_RETURN, 0}, Case{0xFF8D, VK_RETURN, 0}, Case{0xFF09, VK_TAB, 0},
                        Case{0xFE20, VK_TAB, 0}, Case{0xFF1B, VK_ESCAPE, 0}, Case{0xFF08, VK_BACK, 0},
                        Case{0xFFFF, VK_DELETE, 0}, Case{0xFF51, VK_LEFT, 0}, Case{0xFF54, VK_DOWN, 0},
                        Case{0xFFE2, VK_SHIFT, 0}, Case{0xFFBE, VK_F1, 0}, Case{0xFFC9, VK_F1 + 11, 0},
                        Case{0xE9, 0, U'\u00E9'}, Case{0x010020AC, 0, U'\u20AC'}, Case{0x0101F600, 0, U'\U0001F600'},
                        Case{0xFE03, 0, 0}}) {
    EXPECT_EQ(VirtualKeyOfKeysym(c.keysym), c.virtualKey) << std::hex << c.keysym;
    EXPECT_EQ(CharacterOfKeysym(c.keysym), c.character) << std::hex << c.keysym;
  }
}

}  // namespace
