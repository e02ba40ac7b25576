/*
 * Checks whether the product expert calls a setup a new installation, a maintenance or an upgrade,
 * and which product it reports. The mapping names the installed product behind each feature, the
 * repository supplies the version being installed, and the expert weighs one against the other,
 * component by component in the order of the specification. It does so in its constructor, so a
 * test must fill the mapping before it builds the expert.
 */
#include "installer/domain/experts/product_expert.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "installer/domain/experts/fake_products.h"
#include "installer/domain/units_test_support.h"

namespace EnterpriseInstaller {
namespace {

using namespace ExpertsTest;

// Components "first" (feature A of A.msi, 2.0.0) and "second" (feature B of
// B.msi, 3.0.0), and a unit that is no component.
class ProductExpertTest : public ::testing::Test {
 protected:
  std::shared_ptr<FakeProduct> Product(const wchar_t* code, const char* version) {
    // The feature map stays empty because the mapping, not the product, decides which feature
    // belongs to it.
    return std::make_shared<FakeProduct>(code, version, std::map<std::wstring, bool>{});
  }
  // Builds a new expert on each call, so it reflects the mapping as it is at that moment; an
  // expert built earlier keeps its verdict.
  ProductExpertImpl Expert() { return ProductExpertImpl(mapping_, specification_, repository_); }

  SpecificationPtr specification_ = DomainTest::MakeSpecification(
      {{{"id", L"plain"}},
       {{"id", L"first"}, {"msi.feature", L"A"}, {"msi.package", L"A.msi"}},
       {{"id", L"second"}, {"msi.feature", L"B"}, {"msi.package", L"B.msi"}}});
  std::shared_ptr<Msi::PackageRepositoryImpl> repository_ = Repository(
      {std::make_shared<FakePackage>(L"A.msi", L"{a}", "2.0.0", std::vector<std::wstring>{L"A"}),
       std::make_shared<FakePackage>(L"B.msi", L"{b}", "3.0.0", std::vector<std::wstring>{L"B"})});
  std::shared_ptr<FakeMapping> mapping_ = std::make_shared<FakeMapping>();
};

TEST_F(ProductExpertTest, NothingInstalledIsANewInstallation) {
  auto expert = Expert();
  EXPECT_TRUE(expert.IsNewInstallation());
  EXPECT_FALSE(expert.IsMaintenance());
  EXPECT_FALSE(expert.IsUpgrade());
  EXPECT_EQ(expert.GetProduct(), nullptr);
  // Both components are asked about, in order, since no product was found that could end the
  // search. The unit "plain" has no feature and is skipped.
  EXPECT_EQ(mapping_->asked, (std::vector<std::wstring>{L"A", L"B"}));
}

TEST_F(ProductExpertTest, NoComponentsIsANewInstallation) {
  ProductExpertImpl expert(mapping_, DomainTest::MakeSpecification({{{"id", L"plain"}}}), repository_);
  EXPECT_TRUE(expert.IsNewInstallation());
  EXPECT_EQ(expert.GetProduct(), nullptr);
  EXPECT_TRUE(mapping_->asked.empty());
}

TEST_F(ProductExpertTest, FirstOlderProductIsAnUpgradeAndEndsTheSearch) {
  // 1.0.0 is below the 2.0.0 of A.msi, which makes this an upgrade. The mapping is then not asked
  // about B.
  auto older = Product(L"{a-old}", "1.0.0");
  mapping_->products[L"A"] = older;
  auto expert = Expert();
  EXPECT_TRUE(expert.IsUpgrade());
  EXPECT_FALSE(expert.IsMaintenance());
  EXPECT_EQ(expert.GetProduct(), older);
  EXPECT_EQ(mapping_->asked, (std::vector<std::wstring>{L"A"}));
}

TEST_F(ProductExpertTest, MaintenanceKeepsTheAnswerForTheLastComponent) {
  // Equal to the 2.0.0 of A.msi, so it means maintenance. The search goes on to B, whose null
  // answer replaces this product while the verdict stays.
  auto same = Product(L"{a}", "2.0.0");
  mapping_->products[L"A"] = same;
  auto alone = Expert();
  EXPECT_TRUE(alone.IsMaintenance());
  EXPECT_FALSE(alone.IsNewInstallation());
  EXPECT_EQ(alone.GetProduct(), nullptr);  // B's package is not installed

  // 4.0.0 is above the 3.0.0 of B.msi, so it is no upgrade. The verdict remains maintenance, and
  // this product is reported because B comes last.
  auto newerB = Product(L"{b-new}", "4.0.0");
  mapping_->products[L"B"] = newerB;
  auto both = Expert();
  EXPECT_TRUE(both.IsMaintenance());
  EXPECT_EQ(both.GetProduct(), newerB);
}

TEST_F(ProductExpertTest, ErrorsOfTheMappingPassThrough) {
  // A has no product here, so the search reaches B and its error. An older product for A would end
  // the search before that.
  mapping_->failing.insert(L"B");
  EXPECT_EQ(ErrorCodeOf([&] { Expert(); }), kInternalErrorCode);
  EXPECT_EQ(ErrorCodeOf([&] { ProductExpertImpl(nullptr, specification_, repository_); }), kInternalErrorCode);
}

}  // namespace
}  // namespace EnterpriseInstaller
