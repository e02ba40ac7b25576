// The composite lease holder over recording holders: the order in which it
// releases, asks and destroys them, which status it answers, and what a
// failing holder does to the rest.

#include "vsphere/leases/vix_lease_composite_holder.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/error_code.h"
#include "vsphere/disks/extents/assertion_reports.h"

namespace VsphereTest {
namespace {

using VirtualWareRaw::VixLeaseCompositeHolder;
using Journal = std::vector<std::string>;

Common::Error LeaseError(std::uint32_t code, const wchar_t* text) { return Common::Error(COMMON_ERROR_LOCATION, code, text); }

// Writes each call it gets into the shared journal as "<call> <name>".
class RecordingHolder final : public VirtualWareRaw::VixLeaseHolder {
 public:
  // The journal is held by reference and written to even by the destructor, so it must be declared
  // before the composite that owns the holder.
  RecordingHolder(std::string name, Journal& journal, Common::Error status = {},
                  std::optional<Common::Error> releaseFailure = std::nullopt)
      : name_(std::move(name)), journal_(journal), status_(std::move(status)), releaseFailure_(std::move(releaseFailure)) {}
  ~RecordingHolder() override { journal_.push_back("destroy " + name_); }

  void Release() override {
    // Written before the throw, so a release that fails still shows in the journal.
    journal_.push_back("release " + name_);
    if (releaseFailure_) throw *releaseFailure_;
  }
  void GetStatus(Common::Error& status) override {
    journal_.push_back("status " + name_);
    status = status_;
  }

 private:
  std::string name_;
  Journal& journal_;
  Common::Error status_;
  std::optional<Common::Error> releaseFailure_;
};

TEST(VixLeaseCompositeHolder, AnEmptyCompositeIsGoodAndReleasesNothing) {
  VixLeaseCompositeHolder composite;
  // Starts with an error in it, so the test fails if an empty composite leaves the caller's status
  // untouched.
  Common::Error status = LeaseError(0x53015E, L"left over");
  composite.GetStatus(status);
  EXPECT_FALSE(status.IsSet());
  EXPECT_NO_THROW(composite.Release());
}

TEST(VixLeaseCompositeHolder, TheFirstHolderWithAnErrorCodeAnswersAndTheRestAreNotAsked) {
  // The asked list holds the exact calls expected, which proves that the search stops at the first
  // error: in the first row the third holder is never reached.
  struct Case {
    const char* name;
    std::vector<Common::Error> statuses;
    std::uint32_t code;
    Journal asked;
  };
  const Common::Error good;
  const Common::Error notControlled = LeaseError(0x53015E, L"not controlled");
  const Common::Error notRenewed = LeaseError(0x53015F, L"not renewed");
  // A status with text but code 0 is a success.
  const Common::Error textOnly = LeaseError(0, L"fine");
  const std::vector<Case> cases = {
      {"good, bad, bad", {good, notControlled, notRenewed}, 0x53015E, {"status a", "status b"}},
      {"first bad", {notRenewed, notControlled}, 0x53015F, {"status a"}},
      {"all good", {good, textOnly, good}, 0, {"status a", "status b", "status c"}},
  };
  for (const Case& c : cases) {
    Journal journal;
    {
      VixLeaseCompositeHolder composite;
      for (std::size_t i = 0; i < c.statuses.size(); ++i) {
        // The holders are named by position: index 0 is "a", index 1 is "b".
        composite.Add(std::make_unique<RecordingHolder>(std::string(1, static_cast<char>('a' + i)), journal, c.statuses[i]));
      }
      // This code is expected in no row, so a status the composite did not write cannot pass for
      // an answer.
      Common::Error status = LeaseError(0x530148, L"left over");
      composite.GetStatus(status);
      EXPECT_EQ(status.GetCode(), c.code) << c.name;
      if (c.code != 0) {
        EXPECT_EQ(status.GetText(), c.code == 0x53015E ? L"not controlled" : L"not renewed") << c.name;
      }
      // Compared while the composite still lives, because destroying it adds a "destroy" entry for
      // each holder.
      EXPECT_EQ(journal, c.asked) << c.name;
    }
  }
}

TEST(VixLeaseCompositeHolder, ReleasesInOrderEachTimeAndAFailureSkipsTheRest) {
  Journal journal;
  VixLeaseCompositeHolder composite;
  composite.Add(std::make_unique<RecordingHolder>("a", journal));
  composite.Add(std::make_unique<RecordingHolder>("b", journal));
  composite.Release();
  composite.Release();
  // The composite keeps no note of having released: both calls reach both holders, and ignoring a
  // repeated release is left to the holders themselves.
  EXPECT_EQ(journal, (Journal{"release a", "release b", "release a", "release b"}));

  // Both composites write to this journal. The first one stays alive to the end of the test, so
  // none of its entries mix with those checked below.
  journal.clear();
  VixLeaseCompositeHolder failing;
  failing.Add(std::make_unique<RecordingHolder>("x", journal, Common::Error(), LeaseError(0x530128, L"refused")));
  failing.Add(std::make_unique<RecordingHolder>("y", journal));
  // The holder's exception leaves the composite unchanged and ends the loop, so y keeps its lease
  // until something else releases it.
  EXPECT_EQ(TestSupport::CodeOf([&] { failing.Release(); }), 0x530128u);
  EXPECT_EQ(journal, Journal{"release x"});
}

TEST(VixLeaseCompositeHolder, DestroysEachHolderOnceInOrderWithoutReleasingThem) {
  // Declared outside the block so that it can be read after the composite and its holders are
  // gone.
  Journal journal;
  {
    VixLeaseCompositeHolder composite;
    for (const char* name : {"a", "b", "c"}) composite.Add(std::make_unique<RecordingHolder>(name, journal));
    // Adding hands over ownership without destroying or calling a holder.
    EXPECT_TRUE(journal.empty());
  }
  // There are no "release" entries: the composite relies on each holder's destructor to give up
  // its lease. The order is that of adding, not the reverse.
  EXPECT_EQ(journal, (Journal{"destroy a", "destroy b", "destroy c"}));
}

TEST(VixLeaseCompositeHolder, ANullHolderIsReportedAndNotKept) {
  Journal journal;
  AssertionReports reports;
  VixLeaseCompositeHolder composite;
  composite.Add(std::make_unique<RecordingHolder>("a", journal));
  // Added between two real holders, so that an empty slot left in the list would be met by the
  // calls below.
  composite.Add(nullptr);
  composite.Add(std::make_unique<RecordingHolder>("b", journal));
  EXPECT_TRUE(reports.Has("Assertion failed: holder,"));

  composite.Release();
  Common::Error status;
  composite.GetStatus(status);
  // Both calls go straight from a to b, so the null took no place and did not stop later holders
  // from being added.
  EXPECT_EQ(journal, (Journal{"release a", "release b", "status a", "status b"}));
}

}  // namespace
}  // namespace VsphereTest
