/*
 * Checks how several sources act as one, and how a source can be created on first use. The mixed
 * source tries its members in the order they were added and remembers which one served a name;
 * later calls for that name go to that member alone. The fakes count their calls, which shows who
 * was asked and who was left out. The deferred source calls its factory when first used and keeps
 * the result only if that succeeded.
 */
#include "installer/domain/files/mixed_installation_files.h"

#include <gtest/gtest.h>

#include "core/threading/event.h"
#include "installer/domain/domain_test_support.h"
#include "installer/domain/fake_installation_files.h"
#include "installer/domain/files/deferred_installation_files.h"

namespace EnterpriseInstaller {
namespace {

using DomainTest::FakeInstallationFiles;
using DomainTest::Raised;

// Two sources share resource.xml with different contents, and only the second has setup.msi. The
// embedded one is added first, so it wins for the shared name.
class MixedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    embedded_->files[L"resource.xml"] = "embedded";
    web_->files[L"resource.xml"] = "web";
    web_->files[L"setup.msi"] = "msi";
    mixed_.Add(embedded_);
    mixed_.Add(web_);
  }
  // The second argument is the location type the fake reports. IsEmbedded is true for the one made
  // with 1.
  std::shared_ptr<FakeInstallationFiles> embedded_ = std::make_shared<FakeInstallationFiles>(L"program", 1);
  std::shared_ptr<FakeInstallationFiles> web_ = std::make_shared<FakeInstallationFiles>(L"https://web", 4);
  MixedInstallationFiles mixed_;
};

TEST_F(MixedTest, ANameStaysWithTheSourceThatFirstServedIt) {
  // Sizes tell the contents apart: "embedded" has 8 characters, "web" would give 3. This call also
  // fixes the route for resource.xml that the rest of the test relies on.
  EXPECT_EQ(mixed_.Open(L"resource.xml")->Size(), 8u);  // "embedded"
  EXPECT_EQ(mixed_.Extract(L"setup.msi", nullptr), L"https://web\\setup.msi");
  EXPECT_TRUE(mixed_.IsEmbedded(L"resource.xml"));
  EXPECT_EQ(mixed_.GetLocationType(L"setup.msi"), 4);

  // The routed source now fails: no falling back to the web.
  embedded_->files.erase(L"resource.xml");
  DomainTest::RecordingProgress progress;
  Common::Event cancel(true, false);
  std::int64_t copied = 0;
  // The name is erased from the embedded source after it was routed there. The web source still
  // has it, yet the copy must fail with the embedded source's own error.
  Common::Error error = Raised([&] { mixed_.CopyTo(progress, L"resource.xml", nullptr, 1, copied, cancel); });
  EXPECT_EQ(error.GetCode(), kFilesExtractFailed);
  EXPECT_EQ(web_->calls["CopyTo"], 0);
  EXPECT_EQ(web_->calls["Open"], 1);  // only setup.msi was ever asked of the web
}

TEST_F(MixedTest, AnUnroutedNameIsOpenedFirstToAnswerWhereItIs) {
  // Asking for a location has to find the route first: the embedded source is opened and fails,
  // then the web source is opened and answers.
  EXPECT_EQ(mixed_.GetLocation(L"setup.msi"), L"https://web\\setup.msi");
  EXPECT_EQ(embedded_->calls["Open"], 1);
  EXPECT_EQ(mixed_.GetLocation(L""), L"program");  // the first source answers for the whole
  Common::Error missing = Raised([&] { mixed_.GetLocationType(L"nowhere"); });
  EXPECT_EQ(missing.GetCode(), kFilesNotFound);
  EXPECT_EQ(missing.GetText(), L"File 'nowhere' obtained by the loader can be found neither locally nor on the web.");
  EXPECT_TRUE(missing.GetCause().IsEmpty());
}

// The first Open fails in both sources and must leave no trace. Once the web source gets the file,
// the same name is looked up again and found, with 3 bytes.
TEST_F(MixedTest, AFailedNameIsNotRemembered) {
  EXPECT_EQ(Raised([&] { mixed_.Open(L"late.cab"); }).GetCode(), kFilesNotFound);
  web_->files[L"late.cab"] = "cab";
  EXPECT_EQ(mixed_.Open(L"late.cab")->Size(), 3u);
}

TEST(MixedInstallationFiles, NullFromOpenPassesToTheNextSource) {
  auto first = std::make_shared<FakeInstallationFiles>(L"first");
  // A null from Open counts as "not here", just like a raised error, so the search goes on to the
  // second source.
  first->nullForMissing = true;
  auto second = std::make_shared<FakeInstallationFiles>(L"second");
  second->files[L"a"] = "a";
  MixedInstallationFiles mixed;
  mixed.Add(first);
  mixed.Add(second);
  EXPECT_EQ(mixed.GetLocation(L"a"), L"second\\a");
}

// With no members the calls differ. IsEmbedded answers false for the whole and reports a name as
// not found, while GetLocationType and GetLocation raise the internal error for both the empty
// name and a real one.
TEST(MixedInstallationFiles, WithoutSources) {
  MixedInstallationFiles mixed;
  EXPECT_FALSE(mixed.IsEmbedded(L""));
  EXPECT_EQ(Raised([&] { mixed.IsEmbedded(L"a"); }).GetCode(), kFilesNotFound);
  for (const wchar_t* name : {L"", L"a"}) {
    Common::Error error = Raised([&] { mixed.GetLocationType(name); });
    EXPECT_EQ(error.GetCode(), kFilesInternalError);
    EXPECT_EQ(error.GetText(), L"An internal error has occurred.");
    EXPECT_EQ(Raised([&] { mixed.GetLocation(name); }).GetCode(), kFilesInternalError);
  }
  EXPECT_EQ(Raised([&] { mixed.Open(L"a"); }).GetCode(), kFilesNotFound);
}

TEST(DeferredInstallationFiles, FactoryIsCalledAgainAfterItFailedAndOnceAfterItSucceeded) {
  int calls = 0;
  // The first call throws and the second returns a source. The counter must read 0 after
  // construction, and 2 at the end although four calls were made on the deferred source: one
  // failed, one created the source, two reused it.
  DeferredInstallationFiles deferred([&]() -> std::shared_ptr<InstallationFiles> {
    if (++calls == 1) throw Common::Error(COMMON_ERROR_LOCATION, 0x0176001B, L"offline");
    auto made = std::make_shared<FakeInstallationFiles>(L"made", 4);
    made->files[L"a"] = "a";
    return made;
  });
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(Raised([&] { deferred.GetLocationType(L"a"); }).GetText(), L"offline");
  EXPECT_EQ(deferred.GetLocationType(L"a"), 4);
  EXPECT_EQ(deferred.Open(L"a")->Size(), 1u);
  EXPECT_EQ(deferred.GetLocation(L""), L"made");
  EXPECT_EQ(calls, 2);
}

TEST(DeferredInstallationFiles, FactoryWithoutASourceIsAnInternalError) {
  // Construction does not call the factory, so the null is noticed only at the first use, inside
  // Raised.
  DeferredInstallationFiles deferred([] { return std::shared_ptr<InstallationFiles>(); });
  EXPECT_EQ(Raised([&] { deferred.IsEmbedded(L"a"); }).GetCode(), 0x624E20u);
}

}  // namespace
}  // namespace EnterpriseInstaller
