#include "platform/system/format_message.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(FormatSystemMessage, KnownCodesGiveTheSystemWording) {
  struct Case {
    std::uint32_t code;
    bool fromNtdll;
    const wchar_t* text;
  };
  const std::vector<Case> cases = {
      {0, false, L"The operation completed successfully.\r\n"},
      {2, false, L"The system cannot find the file specified.\r\n"},
      {5, false, L"Access is denied.\r\n"},
      {1603, false, L"Fatal error during installation.\r\n"},
      {10061, false, L"No connection could be made because the target machine actively refused it.\r\n"},
      // HRESULTs of the Win32 facility share the Win32 text.
      {0x80070005, false, L"Access is denied.\r\n"},
      {0x80070643, false, L"Fatal error during installation.\r\n"},
      {0x80004005, false, L"Unspecified error\r\n"},
      // NTSTATUS texts come from the NTDLL table, which falls back to the system one.
      {0xC0000034, true, L"Object Name not found.\r\n"},
      {0xC0000022, true,
       L"{Access Denied}\r\nA process has requested access to an object, but has not been granted those access "
       L"rights.\r\n"},
      {5, true, L"Access is denied.\r\n"},
  };
  for (const auto& c : cases) {
    std::wstring text = L"stale";
    EXPECT_TRUE(Platform::FormatSystemMessage(c.code, c.fromNtdll, text)) << c.code;
    EXPECT_EQ(text, c.text) << c.code;
  }
}

TEST(FormatSystemMessage, UnknownCodesHaveNoText) {
  struct Case {
    std::uint32_t code;
    bool fromNtdll;
  };
  const std::vector<Case> cases = {
      {0x7FFF, false},
      {0x80077FFF, false},
      {0x80080005, false},  // another facility does not map to 5
      {0xC0000034, false},  // NTSTATUS only with the NTDLL table
      {0xC0FFEE00, true},
  };
  for (const auto& c : cases) {
    std::wstring text = L"stale";
    EXPECT_FALSE(Platform::FormatSystemMessage(c.code, c.fromNtdll, text)) << c.code;
    EXPECT_TRUE(text.empty()) << c.code;
  }
}

}  // namespace
