/*
 * Feeds small id lists, some with a second list of taken ids, to CommandIdChecks::AllDistinct and
 * compares the verdict with the expected one.
 */
#include "ui/wizard/ids/command_ids.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace OrvaInstaller {
namespace {

// The check the id table's static_asserts rest on: a fault here would let
// two names of one value through unnoticed.
TEST(CommandIdChecks, TellsDistinctIdsFromRepeatedOrTakenOnes) {
  struct Case {
    const char* name;
    std::array<std::uint32_t, 3> ids;
    std::array<std::uint32_t, 2> taken;
    bool distinct;
  };
  // The clashes sit in different positions, so a check that compares neighbours alone fails on 15,
  // 9, 15, and one that looks up just the first id fails on 129 in the last place. Zero is an id
  // like the others here.
  const Case cases[] = {
      {"all distinct, none taken", {0, 15, 1000}, {9, 129}, true},
      {"first and last equal", {15, 9, 15}, {1, 2}, false},
      {"last two equal", {0, 503, 503}, {1, 2}, false},
      {"first taken", {9, 15, 16}, {129, 9}, false},
      {"only the last taken", {15, 16, 129}, {9, 129}, false},
      {"zero taken", {0, 15, 16}, {0, 9}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(CommandIdChecks::AllDistinct(c.ids, c.taken), c.distinct) << c.name;
}

TEST(CommandIdChecks, WithoutTakenIdsOnlyRepeatsCount) {
  EXPECT_TRUE(CommandIdChecks::AllDistinct(std::array<std::uint32_t, 1>{149}));
  EXPECT_TRUE(CommandIdChecks::AllDistinct(std::array<std::uint32_t, 3>{12, 13, 149}));
  EXPECT_FALSE(CommandIdChecks::AllDistinct(std::array<std::uint32_t, 3>{149, 12, 149}));
}

}  // namespace
}  // namespace OrvaInstaller
