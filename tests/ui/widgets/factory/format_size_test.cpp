/*
 * Checks the text FormatSize makes of a byte count: the unit it picks in steps of 1024, the cut
 * decimals and the decimal sign of the locale.
 */
#include "ui/widgets/factory/format_size.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <limits>

namespace {

using WTLWidgets::FormatSize;

// Groups by three with a dot, so a formatter that applied grouping would turn 1023 into "1.023".
struct CommaSeparator : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

TEST(FormatSizeTest, CountsFromBytesToTerabytes) {
  struct Case {
    std::int64_t bytes;
    const wchar_t* text;
  };
  // Decimals are cut towards zero: 1048575 / 1024 is 1023.999 and gives 1023.99, and -1300 gives
  // -1.26.
  const Case cases[] = {
      {0, L"0 bytes"},
      {1023, L"1023 bytes"},
      {1024, L"1 KB"},
      {1536, L"1.5 KB"},
      {1048575, L"1023.99 KB"},
      {1048576, L"1 MB"},
      {3221225472, L"3 GB"},
      {0xFFFFFFFFFF, L"1023.99 GB"},
      {1LL << 40, L"1 TB"},
      {(1LL << 40) * 1023 + (1LL << 39), L"1023.5 TB"},
      {1LL << 60, L"1.04858e+06 TB"},
      {std::numeric_limits<std::int64_t>::max(), L"8.38861e+06 TB"},
      {-1, L"-1 bytes"},
      {-1025, L"-1 KB"},
      {-1300, L"-1.26 KB"},
      {-1536, L"-1.5 KB"},
      {std::numeric_limits<std::int64_t>::min(), L"-8.38861e+06 TB"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatSize(c.bytes, std::locale::classic()), c.text) << c.bytes;
}

TEST(FormatSizeTest, TakesTheLocalesSeparatorWithoutGroupingOrChangingTheCLocale) {
  // The locale takes ownership of the facet and deletes it.
  std::locale comma(std::locale::classic(), new CommaSeparator);
  // Copied, because a later setlocale call may overwrite the returned string.
  std::string before = std::setlocale(LC_ALL, nullptr);
  EXPECT_EQ(FormatSize(1536, comma), L"1,5 KB");
  EXPECT_EQ(FormatSize(1023, comma), L"1023 bytes");
  EXPECT_EQ(FormatSize(1048575, comma), L"1023,99 KB");
  // The default locale depends on the machine, so no exact text is expected.
  EXPECT_FALSE(FormatSize(1536).empty());
  EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
}

}  // namespace
