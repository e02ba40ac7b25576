// The free space left on a drive after the installation, without overflow.

#include "installer/framework/disk/disk_usage_info.h"

#include <gtest/gtest.h>

#include <limits>

#include "installer/framework/services_test_support.h"

namespace EnterpriseInstaller {
namespace {

constexpr std::uint64_t kMax = UINT64_MAX;
constexpr std::uint64_t kTop = std::uint64_t{1} << 63;  // 2^63

// One calculation: free minus required minus temp as a signed number, or an error when the result
// does not fit.
struct DifferenceCase {
  const char* name;
  std::uint64_t free, required, temp;
  std::int64_t difference;  // unused when it raises
  bool raises;
};

class Difference : public ::testing::TestWithParam<DifferenceCase> {};

TEST_P(Difference, FreeMinusRequiredAndTemp) {
  const auto& c = GetParam();
  // The first value is the size of the drive. It is 0 in every case, as the difference does not
  // depend on it.
  DiskUsageInfo info{0, c.free, c.required, c.temp};
  if (c.raises) {
    EXPECT_EQ(ServicesTest::CodeOf([&] { info.GetDifferenceBytesWithTemp(); }), 0x624E20u);
  } else {
    EXPECT_EQ(info.GetDifferenceBytesWithTemp(), c.difference);
  }
}

// The cases sit on the limits of the signed result. 1000 - 600 - 500 gives -100. 2^63 - 1 free
// bytes still fit, 2^63 do not; a shortfall of 2^63 is exactly the smallest value, one byte more
// raises. In the last case the need, kMax + 2, exceeds 64 bits and would wrap to 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, Difference,
    ::testing::Values(DifferenceCase{"Short", 1000, 600, 500, -100, false},
                      DifferenceCase{"Exact", 1000, 600, 400, 0, false},
                      DifferenceCase{"Room", 1000, 100, 0, 900, false},
                      DifferenceCase{"LargestPositive", kTop - 1, 0, 0, std::numeric_limits<std::int64_t>::max(), false},
                      DifferenceCase{"PositiveTooLarge", kTop, 0, 0, 0, true},
                      DifferenceCase{"AllFreeNothingNeeded", kMax, 0, 0, 0, true},
                      DifferenceCase{"LargestShortfall", 0, kTop, 0, std::numeric_limits<std::int64_t>::min(), false},
                      DifferenceCase{"ShortfallTooLarge", 0, kTop, 1, 0, true},
                      DifferenceCase{"NeedBeyond64Bits", kMax, kMax, 2, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SaturatingAdd, HoldsAtTheLargestValue) {
  EXPECT_EQ(SaturatingAdd(1, 2), 3u);
  EXPECT_EQ(SaturatingAdd(kMax - 1, 1), kMax);
  // Plain addition would wrap to 3 here; the sum stays at the largest value instead.
  EXPECT_EQ(SaturatingAdd(kMax - 1, 5), kMax);
}

}  // namespace
}  // namespace EnterpriseInstaller
