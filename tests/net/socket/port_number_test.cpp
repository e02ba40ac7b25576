/*
 * Checks that ParsePortNumber accepts plain ASCII digits with a value from 1 to 65535 and returns
 * nullopt for other text, signs and blanks included.
 */
#include "net/socket/port_number.h"

#include <gtest/gtest.h>

#include <optional>

#include "core/strings/text_conversion.h"

namespace {

TEST(PortNumberTest, OnlyDigitsMakingOneToSixtyFiveThousandFiveHundredThirtyFiveAreAPort) {
  struct Case {
    const wchar_t* text;
    std::optional<std::uint16_t> port;
  };
  // Leading zeros do not count towards the size: 21 zeros before 443 still give 443. The 23 nines
  // would overflow an integer type, and 70000 would wrap to 4464 in 16 bits, yet both must be
  // refused.
  const Case cases[] = {
      {L"", std::nullopt},       {L"0", std::nullopt},        {L"1", 1},
      {L"65535", 65535},         {L"65536", std::nullopt},    {L"99999", std::nullopt},
      {L"70000", std::nullopt},  {L"8a0-", std::nullopt},     {L" 80", std::nullopt},
      {L"80 ", std::nullopt},    {L"-1", std::nullopt},       {L"+80", std::nullopt},
      {L"080", 80},              {L"0x50", std::nullopt},     {L"000000000000000000000443", 443},
      {L"00000", std::nullopt},  {L"99999999999999999999999", std::nullopt},
      // Digits of other scripts are not ASCII digits.
      {L"\x0661\x0662", std::nullopt}, {L"\xFF18\xFF10", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Network::ParsePortNumber(c.text), c.port) << "'" << Common::WideToUtf8String(c.text) << "'";
  }
}

}  // namespace
