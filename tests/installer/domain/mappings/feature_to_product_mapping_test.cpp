/*
 * Tests the mappings that lead from a feature name to a product on the machine: the package's own
 * product, a product its upgrade rows cover, a chain that asks other mappings in turn, and one
 * that finds nothing. The fixture tests build a mapping over a fake repository and a fake machine,
 * then install products into that machine and ask again, so the answer has to follow the machine's
 * current state. A null product means none was found, while a null collaborator is an internal
 * error.
 */
#include "installer/domain/mappings/feature_to_product_mapping.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "installer/domain/experts/fake_products.h"
#include "platform/process/debug_output.h"
#include "support/logging_test_support.h"

namespace EnterpriseInstaller {
namespace {

using namespace ExpertsTest;

constexpr wchar_t kUpgradeA[] = L"{AAAAAAAA-0000-0000-0000-000000000001}";
constexpr wchar_t kUpgradeB[] = L"{BBBBBBBB-0000-0000-0000-000000000002}";
// The package's own code. A fake product carrying it stands for this very package being installed;
// the upgrade codes above are the keys products are installed under.
constexpr wchar_t kPackageCode[] = L"{11111111-0000-0000-0000-000000000003}";

class MappingTest : public ::testing::Test {
 protected:
  // The package (2.0.0) of features Core and Tools: row B first, then row A.
  std::shared_ptr<FakePackage> package_ = std::make_shared<FakePackage>(
      L"Product.msi", kPackageCode, "2.0.0", std::vector<std::wstring>{L"Core", L"Tools"},
      std::vector<Msi::MajorUpgrade>{UpgradeRow(kUpgradeB, "1.0.0", "2.0.0"), UpgradeRow(kUpgradeA, "0.0.0", "2.0.0")});
  // Built from package_, so it has to be declared after it: members are initialized in the order
  // of their declaration.
  std::shared_ptr<Msi::PackageRepositoryImpl> repository_ = Repository({package_});
  std::shared_ptr<FakeMachine> machine_ = std::make_shared<FakeMachine>();
};

TEST_F(MappingTest, ConcreteMappingsNeedARepositoryAndAMachine) {
  // Each lambda only builds a temporary and asks it nothing, so the constructor itself has to
  // refuse the null.
  EXPECT_EQ(ErrorCodeOf([&] { FeatureToInstalledProductMapping(nullptr, machine_); }), kInternalErrorCode);
  EXPECT_EQ(ErrorCodeOf([&] { FeatureToInstalledProductMapping(repository_, nullptr); }), kInternalErrorCode);
  EXPECT_EQ(ErrorCodeOf([&] { FeatureToUpgradableProductMapping(nullptr, machine_); }), kInternalErrorCode);
  EXPECT_EQ(ErrorCodeOf([&] { FeatureToUpgradableProductMapping(repository_, nullptr); }), kInternalErrorCode);
}

TEST_F(MappingTest, InstalledPackageHoldsEveryFeatureOfItEvenOneNotInstalled) {
  FeatureToInstalledProductMapping mapping(repository_, machine_);
  EXPECT_EQ(mapping.GetProductOfFeature(L"Tools"), nullptr);
  // The product lists Core alone, yet Tools must lead to it too: what counts is that the package
  // owns the feature and that the product has the package's code.
  machine_->Install(kUpgradeA, std::make_shared<FakeProduct>(kPackageCode, "2.0.0", std::map<std::wstring, bool>{
                                                                                        {L"Core", true}}));
  for (const wchar_t* feature : {L"Core", L"Tools"}) {
    auto product = mapping.GetProductOfFeature(feature);
    ASSERT_NE(product, nullptr) << feature;
    EXPECT_EQ(product->GetCode(), kPackageCode);
  }
  // A feature of no package is the repository's error.
  EXPECT_EQ(ErrorCodeOf([&] { mapping.GetProductOfFeature(L"Unknown"); }), kInternalErrorCode);
}

TEST_F(MappingTest, UpgradableProductIsTheFirstByRowsInRangeWithTheFeature) {
  FeatureToUpgradableProductMapping mapping(repository_, machine_);
  const std::map<std::wstring, bool> core{{L"Core", true}};
  // Under row A only: too new for it, lacking the feature, then a match.
  machine_->Install(kUpgradeA, std::make_shared<FakeProduct>(L"{A-new}", "2.0.0", core));
  machine_->Install(kUpgradeA, std::make_shared<FakeProduct>(L"{A-other}", "1.0.0", std::map<std::wstring, bool>{
                                                                                        {L"Other", true}}));
  // 0.5.0 lies in row A's range of 0.0.0 to 2.0.0. {A-new} at exactly 2.0.0 does not, as the upper
  // end is exclusive.
  machine_->Install(kUpgradeA, std::make_shared<FakeProduct>(L"{A-old}", "0.5.0", core));
  ASSERT_NE(mapping.GetProductOfFeature(L"Core"), nullptr);
  EXPECT_EQ(mapping.GetProductOfFeature(L"Core")->GetCode(), L"{A-old}");
  // The package has Tools, but none of the three products does, so the answer is null and not an
  // error.
  EXPECT_EQ(mapping.GetProductOfFeature(L"Tools"), nullptr);
  // Row B comes first in the package, though its product came later; the
  // feature counts whatever its state.
  machine_->Install(kUpgradeB, std::make_shared<FakeProduct>(L"{B-old}", "1.5.0", std::map<std::wstring, bool>{
                                                                                      {L"Core", false}}));
  // 1.5.0 lies in row B's 1.0.0 to 2.0.0, so both rows now have a match and the order of the rows
  // decides.
  EXPECT_EQ(mapping.GetProductOfFeature(L"Core")->GetCode(), L"{B-old}");
  // Below row B's range: back to row A.
  FeatureToUpgradableProductMapping other(
      Repository({std::make_shared<FakePackage>(
          L"Product.msi", kPackageCode, "2.0.0", std::vector<std::wstring>{L"Core"},
          std::vector<Msi::MajorUpgrade>{UpgradeRow(kUpgradeB, "1.6.0", "2.0.0"), UpgradeRow(kUpgradeA, "0.0.0", "1.0.0")})}),
      machine_);
  // {B-old} at 1.5.0 is under the new minimum of 1.6.0, while {A-old} at 0.5.0 still fits row A's
  // narrower 0.0.0 to 1.0.0.
  EXPECT_EQ(other.GetProductOfFeature(L"Core")->GetCode(), L"{A-old}");
}

TEST(MultiMappingTest, FirstNonEmptyAnswerInOrder) {
  MultiFeatureToProductMapping chain;
  // A chain without members answers null like any search that finds nothing.
  EXPECT_EQ(chain.GetProductOfFeature(L"Core"), nullptr);
  auto first = std::make_shared<FakeMapping>();
  auto second = std::make_shared<FakeMapping>();
  auto one = std::make_shared<FakeProduct>(L"{one}", "1.0", std::map<std::wstring, bool>{});
  auto two = std::make_shared<FakeProduct>(L"{two}", "1.0", std::map<std::wstring, bool>{});
  first->products[L"Core"] = one;
  second->products[L"Core"] = two;
  second->products[L"Tools"] = two;
  chain.Add(first);
  chain.Add(second);
  EXPECT_EQ(chain.GetProductOfFeature(L"Core"), one);
  EXPECT_EQ(chain.GetProductOfFeature(L"Tools"), two);
  EXPECT_EQ(chain.GetProductOfFeature(L"None"), nullptr);
  // Core is missing from the list because the first mapping answered it; Tools and None went on to
  // the second.
  EXPECT_EQ(second->asked, (std::vector<std::wstring>{L"Tools", L"None"}));
  EXPECT_EQ(ErrorCodeOf([&] { chain.Add(nullptr); }), kInternalErrorCode);
}

TEST(MultiMappingTest, AnErrorEndsTheSearchEmptyAndIsLogged) {
  // Has to exist before the lookup, since the log line is written during it.
  LoggingTest::DebugOutputCapture output;
  MultiFeatureToProductMapping chain;
  auto first = std::make_shared<FakeMapping>();
  auto second = std::make_shared<FakeMapping>();
  // The second mapping could answer Core, so a null result shows that the chain stops at the error
  // and does not fall through.
  first->failing.insert(L"Core");
  second->products[L"Core"] = std::make_shared<FakeProduct>(L"{two}", "1.0", std::map<std::wstring, bool>{});
  chain.Add(first);
  chain.Add(second);
  EXPECT_EQ(chain.GetProductOfFeature(L"Core"), nullptr);
  EXPECT_TRUE(second->asked.empty());
  EXPECT_NE(output.Text().find("mapping of Core"), std::string::npos) << output.Text();
}

TEST(EmptyMappingTest, NeverFindsAProduct) {
  EmptyFeatureToProductMapping mapping;
  EXPECT_EQ(mapping.GetProductOfFeature(L"Core"), nullptr);
  EXPECT_EQ(mapping.GetProductOfFeature(L""), nullptr);
}

TEST_F(MappingTest, MachineChainAsksTheInstalledProductFirst) {
  auto chain = CreateMachineFeatureToProductMapping(repository_, machine_);
  const std::map<std::wstring, bool> core{{L"Core", true}};
  machine_->Install(kUpgradeA, std::make_shared<FakeProduct>(L"{A-old}", "0.5.0", core));
  EXPECT_EQ(chain->GetProductOfFeature(L"Core")->GetCode(), L"{A-old}");
  // At 2.0.0 this product is outside the exclusive upper end of both upgrade rows, so it can be
  // found only by its package code. {A-old} is still installed and would be the answer if the
  // upgrade rows were asked first.
  machine_->Install(kUpgradeA, std::make_shared<FakeProduct>(kPackageCode, "2.0.0", core));
  EXPECT_EQ(chain->GetProductOfFeature(L"Core")->GetCode(), kPackageCode);
}

}  // namespace
}  // namespace EnterpriseInstaller
