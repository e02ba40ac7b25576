/*
 * Checks when a product object asks the installer API again and when it answers from what it has
 * read before, then checks the version filters that work on such products. A table-driven fake
 * takes the API's place and counts the queries, so the caching is read from the counters. In the
 * fixture's tests the fake stays reachable after the product has been made, which lets a test
 * change an answer between two reads and see whether the change shows. The filter test makes a new
 * product for each version, because a product keeps a version once it has read one.
 */
#include "installer/domain/system/product_impl.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "installer/domain/system/product_filters.h"

namespace EnterpriseInstaller::System {
namespace {

// Answers product properties and features from tables, counting the calls;
// a property not in the table fails as the Windows Installer's query does.
class CountingProductApi : public MsiApi::Product {
 public:
  std::map<std::wstring, std::wstring> info;
  MsiApi::FeatureStates features;
  // Makes GetFeatureStates throw after the call has been counted, so failed attempts show in
  // featureCalls too.
  bool failFeatures = false;
  // Counts by property name. The count goes up before the lookup, so a query that throws is
  // included.
  std::map<std::wstring, int> infoCalls;
  int featureCalls = 0;

  std::unique_ptr<MsiApi::FeatureStates> GetFeatureStates(const std::wstring&) override {
    ++featureCalls;
    if (failFeatures) throw Common::Error(COMMON_ERROR_LOCATION, MsiApi::kProductFeatureFailedCode, L"features");
    // Hands out a copy, so a later change to the table cannot reach a set the product already
    // holds.
    return std::make_unique<MsiApi::FeatureStates>(features);
  }
  std::wstring GetInfo(const std::wstring&, const std::wstring& property) override {
    ++infoCalls[property];
    auto found = info.find(property);
    if (found == info.end()) throw Common::Error(COMMON_ERROR_LOCATION, MsiApi::kProductInfoFailedCode, property.c_str());
    return found->second;
  }
  MsiApi::INSTALLSTATE QueryProductState(const std::wstring&) override { return 5; }
  MsiApi::INSTALLSTATE GetComponentPath(const std::wstring&, const std::wstring&, std::wstring&) override { return 0; }
  std::wstring GetProperty(MsiApi::MSIHANDLE, const std::wstring&) override { return L""; }
  std::uint32_t SetProperty(MsiApi::MSIHANDLE, const std::wstring&, const std::wstring&) override { return 0; }
};

class ProductImplTest : public ::testing::Test {
 protected:
  std::shared_ptr<CountingProductApi> api_ = std::make_shared<CountingProductApi>();
  // Has to stay below api_: members are initialized in order of declaration, and this one takes
  // the pointer.
  ProductImpl product_{api_, L"{P}"};
};

TEST_F(ProductImplTest, AsksEachPropertyOnceUnlessTheAnswerIsEmpty) {
  // The empty package path and the all-zero version count as no answer and are not kept. Three
  // rounds therefore cost one query each for the name and the language, but three each for the
  // other two.
  api_->info = {{L"InstalledProductName", L"Agent"}, {L"LocalPackage", L""}, {L"Language", L"1033"},
                {L"VersionString", L"0.0.0.0"}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(product_.GetName(), L"Agent");
    EXPECT_EQ(product_.GetLocalPackage(), L"");
    EXPECT_EQ(product_.GetLanguage(), L"1033");
    EXPECT_EQ(product_.GetVersion().GetMajor(), 0u);
  }
  EXPECT_EQ(api_->infoCalls, (std::map<std::wstring, int>{{L"InstalledProductName", 1},
                                                          {L"Language", 1},
                                                          {L"LocalPackage", 3},
                                                          {L"VersionString", 3}}));
  // The zero version was not kept, so the next call makes the fourth query and sees the new text.
  // The call after that is answered from the cache and leaves the count at 4.
  api_->info[L"VersionString"] = L"18.1.41198";
  EXPECT_EQ(product_.GetVersion().GetBuild(), 41198u);
  product_.GetVersion();
  EXPECT_EQ(api_->infoCalls[L"VersionString"], 4);
}

TEST_F(ProductImplTest, AFailedQueryLeavesTheCacheEmpty) {
  // The table is still empty, so this query throws. The failure is not remembered: the same
  // product asks again below and gets the name, which makes two queries.
  EXPECT_THROW(product_.GetName(), Common::Error);
  api_->info[L"InstalledProductName"] = L"Agent";
  EXPECT_EQ(product_.GetName(), L"Agent");
  EXPECT_EQ(api_->infoCalls[L"InstalledProductName"], 2);
}

TEST_F(ProductImplTest, FeaturesAreFetchedOnceAndOnlyLocalOnesCountAsInstalled) {
  // State 3 is the local one. The product knows the features in states 1, 2 and 4 but does not
  // report them as installed.
  api_->features = {{L"Local", 3}, {L"Absent", 2}, {L"Advertised", 1}, {L"Source", 4}};
  struct Case {
    const wchar_t* feature;
    bool has;
    bool installed;
  };
  // The entry "local" differs from "Local" in case alone and is not found, so names are matched
  // exactly. An unknown name gives false from both methods, not an error.
  for (const Case& test : std::vector<Case>{{L"Local", true, true},
                                            {L"Absent", true, false},
                                            {L"Advertised", true, false},
                                            {L"Source", true, false},
                                            {L"local", false, false},
                                            {L"Nope", false, false}}) {
    EXPECT_EQ(product_.HasFeature(test.feature), test.has) << test.feature;
    EXPECT_EQ(product_.IsFeatureInstalled(test.feature), test.installed) << test.feature;
  }
  // The product goes on answering from its first fetch: twelve lookups in the loop and one after
  // the clearing cost a single call.
  api_->features.clear();
  EXPECT_TRUE(product_.HasFeature(L"Local"));
  EXPECT_EQ(api_->featureCalls, 1);
}

TEST_F(ProductImplTest, AFailedFeatureQueryIsTriedAgain) {
  api_->failFeatures = true;
  EXPECT_THROW(product_.HasFeature(L"Local"), Common::Error);
  api_->failFeatures = false;
  api_->features = {{L"Local", 3}};
  EXPECT_TRUE(product_.IsFeatureInstalled(L"Local"));
  EXPECT_EQ(api_->featureCalls, 2);
}

TEST(ProductFiltersTest, VersionAndUpgradeRangeBounds) {
  auto api = std::make_shared<CountingProductApi>();
  ProductPtr product;
  const auto v = [](const char* text) { return Common::Version::FromString(text); };
  Msi::MajorUpgrade rule;
  rule.versionMin = v("1.0");
  rule.versionMax = v("2.0");
  struct Case {
    const char* version;
    std::uint32_t attributes;
    bool upgrade;
    bool inVersionRange;  // 1.0 to 2.0, both included
  };
  for (const Case& test : std::vector<Case>{{"1.0", 0, false, true},
                                            {"1.0", 0x100, true, true},
                                            {"1.5", 0, true, true},
                                            {"2.0", 0, false, true},
                                            {"2.0", 0x200, true, true},
                                            {"2.0.0.1", 0x300, false, false},
                                            {"0.9", 0x300, false, false}}) {
    // Widens character by character, which is enough for the digits and dots of a version.
    api->info[L"VersionString"] = std::wstring(test.version, test.version + std::string(test.version).size());
    product = std::make_shared<ProductImpl>(api, L"{P}");
    rule.attributes = test.attributes;
    EXPECT_EQ(UpgradeFilter(&rule).Accept(product), test.upgrade) << test.version << " " << test.attributes;
    EXPECT_EQ(ProductVersionFilter(v("1.0"), v("2.0")).Accept(product), test.inVersionRange) << test.version;
  }
  const ProductVersionFilter exactly(v("1.5"), v("1.5"));
  for (const auto& [version, accepted] : std::vector<std::pair<std::wstring, bool>>{
           {L"1.5", true}, {L"1.5.0.0", true}, {L"1.4.9", false}, {L"1.5.0.1", false}}) {
    api->info[L"VersionString"] = version;
    EXPECT_EQ(exactly.Accept(std::make_shared<ProductImpl>(api, L"{P}")), accepted);
  }
}

}  // namespace
}  // namespace EnterpriseInstaller::System
