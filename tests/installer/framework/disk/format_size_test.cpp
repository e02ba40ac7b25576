// Byte counts as the pages and issues show them.

#include "installer/framework/disk/format_size.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/strings/text_conversion.h"

namespace OrvaInstaller {
namespace {

TEST(FormatSize, ScalesToTheLargestUnitReached) {
  const std::pair<std::int64_t, const wchar_t*> cases[] = {
      {0, L"0 bytes"},
      {1023, L"1023 bytes"},
      {1024, L"1 KB"},
      {1536, L"1.5 KB"},
      {1025, L"1 KB"},  // the remainder is below one hundredth
      {0xFFFFF, L"1023.99 KB"},
      {314572800, L"300 MB"},
      {0x40000000, L"1 GB"},
      {(std::int64_t{1} << 40) - 1, L"1023.99 GB"},
      {std::int64_t{1} << 40, L"1 TB"},
      {-2048, L"-2 KB"},
      {-1023, L"-1023 bytes"},
      {std::numeric_limits<std::int64_t>::min(), L"-8.38861e+06 TB"},
  };
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(Common::WideToUtf8String(FormatSize(bytes)), Common::WideToUtf8String(text)) << bytes;
  }
}

}  // namespace
}  // namespace OrvaInstaller
