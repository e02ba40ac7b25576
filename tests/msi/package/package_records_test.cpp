/*
 * Checks the plain records and iterators that packages hand out, without a database. Version
 * ranges, the media filter and the media order are tested with values built in place. The two
 * container iterators follow one protocol: test IsValid, read Value, step with Next. They differ
 * in ownership, as one walks a pair of borrowed map iterators and the other shares its container.
 */
#include "msi/package/package_records.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/installer/iterator.h"
#include "msi/msi_test_support.h"

namespace {

using namespace EnterpriseInstaller;
using namespace EnterpriseInstaller::Msi;
using Common::Version;

// Builds an upgrade with just the fields the range check is tested on; the rest keep their
// defaults.
MajorUpgrade Range(const std::string& min, const std::string& max, std::uint32_t attributes) {
  MajorUpgrade upgrade;
  upgrade.versionMin = Version::FromString(min);
  upgrade.versionMax = Version::FromString(max);
  upgrade.attributes = attributes;
  return upgrade;
}

TEST(PackageRecordsTest, VersionRangesIncludeBoundsOnlyByTheirBits) {
  struct Case {
    std::string min, max;
    std::uint32_t attributes;
    std::string version;
    bool inRange;
  };
  const std::vector<Case> cases = {
      {"1.0.0.0", "2.0.0.0", 0, "1.0.0.0", false},
      {"1.0.0.0", "2.0.0.0", 0, "1.5.0.0", true},
      {"1.0.0.0", "2.0.0.0", 0, "2.0.0.0", false},
      {"1.0.0.0", "2.0.0.0", 0x100, "1.0.0.0", true},
      {"1.0.0.0", "2.0.0.0", 0x100, "2.0.0.0", false},
      {"1.0.0.0", "2.0.0.0", 0x200, "2.0.0.0", true},
      {"1.0.0.0", "2.0.0.0", 0x200, "1.0.0.0", false},
      {"1.0.0.0", "2.0.0.0", 0x300, "1.0.0.0", true},
      {"1.0.0.0", "2.0.0.0", 0x300, "2.0.0.0", true},
      {"1.0.0.0", "2.0.0.0", 0x300, "2.0.0.1", false},
      {"1.0.0.0", "2.0.0.0", 0x300, "0.9.9.9", false},
      {"3.0.0.0", "2.0.0.0", 0x300, "2.5.0.0", false},  // minimum above maximum
      {"", "", 0x100, "1.0.0.0", false},                 // an empty maximum is 0.0.0.0
      {"", "", 0x300, "0.0.0.0", true},
      {"1.0.0.0", "4294967295.0.0.0", 0, "4000000000.0.0.0", true},  // parts compare unsigned
  };
  for (const Case& c : cases) {
    // The bits appear in decimal in a failure message: 0x300 is shown as 768.
    SCOPED_TRACE(c.min + " .. " + c.max + " bits " + std::to_string(c.attributes) + " version " + c.version);
    EXPECT_EQ(c.inRange, Range(c.min, c.max, c.attributes).IsVersionInRange(Version::FromString(c.version)));
  }
}

TEST(PackageRecordsTest, ExternalMediaFilterKeepsCabinetFiles) {
  ExternalMediaFilter filter;
  // A cabinet is refused when its name begins with '#'. The sign elsewhere, as in a#b, does not
  // count, and an empty name is accepted.
  const std::vector<std::pair<std::wstring, bool>> cases = {
      {L"data.cab", true}, {L"#data.cab", false}, {L"", true}, {L"a#b", true}, {L"#", false}};
  for (const auto& [cabinet, accepted] : cases) {
    EXPECT_EQ(accepted, filter.Accept(Media{cabinet, 0, 1})) << testing::PrintToString(cabinet);
  }
}

TEST(PackageRecordsTest, MediaAreOrderedByCabinetAlone) {
  std::set<Media> media;
  media.insert(Media{L"b.cab", 0, 5});
  media.insert(Media{L"b.cab", 6, 9});  // same cabinet: the first stays
  media.insert(Media{L"a.cab", 10, 12});
  media.insert(Media{L"a", 13, 14});
  std::vector<std::wstring> order;
  for (const Media& m : media) order.push_back(m.cabinet);
  EXPECT_EQ((std::vector<std::wstring>{L"a", L"a.cab", L"b.cab"}), order);
  // The lookup key has sequences 0 and 0, yet it finds the stored entry: equality in the set comes
  // from the cabinet name. The 5 shows that the second insert replaced nothing.
  EXPECT_EQ(5u, media.find(Media{L"b.cab", 0, 0})->lastSequence);
}

TEST(PackageRecordsTest, ContainerIteratorsWalkTheirElementsAndRefuseValuePastTheEnd) {
  std::map<std::wstring, int> map = {{L"b", 2}, {L"a", 1}};
  // Holds iterators into map, so map must outlive it and keep these elements.
  StlPairSecondIterator<std::map<std::wstring, int>::const_iterator> values(map.cbegin(), map.cend());
  auto media = std::make_shared<std::set<Media>>(std::set<Media>{Media{L"x", 0, 1}});
  StlContainerIterator<std::set<Media>> elements(media);
  media.reset();  // the iterator shares the container

  std::vector<int> seen;
  for (; values.IsValid(); values.Next()) seen.push_back(values.Value());
  // The map sorts by key, so the value of a comes before that of b although b was listed first.
  EXPECT_EQ((std::vector<int>{1, 2}), seen);
  ASSERT_TRUE(elements.IsValid());
  EXPECT_EQ(L"x", elements.Value().cabinet);
  elements.Next();

  // The loop above left this iterator at its end, where Value throws instead of dereferencing the
  // end iterator.
  EXPECT_EQ(kInternalErrorCode, MsiTest::ErrorOf([&] { values.Value(); }).GetCode());
  values.Next();  // stays at the end
  EXPECT_FALSE(values.IsValid());
  EXPECT_FALSE(elements.IsValid());
  EXPECT_EQ(kInternalErrorCode, MsiTest::ErrorOf([&] { elements.Value(); }).GetCode());

  std::map<std::wstring, int> empty;
  // Begin equals end here, so the iterator is invalid from the start, with no call to Next.
  StlPairSecondIterator<std::map<std::wstring, int>::const_iterator> none(empty.cbegin(), empty.cend());
  EXPECT_FALSE(none.IsValid());
}

}  // namespace
