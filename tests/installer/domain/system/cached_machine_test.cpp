/*
 * Checks that a caching machine put in front of another one spares it repeated queries for product
 * lists and still gives the right answers. A counting inner machine serves fixed lists and records
 * how often each is requested, so the tests compare both the products returned and the number of
 * inner calls. Filters are applied to the cached list, not to the request that fills it. Queries
 * about a single product go straight through. The machine without products is covered at the end.
 */
#include "installer/domain/system/cached_machine.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "installer/domain/filters/iterators.h"
#include "installer/domain/system/empty_machine.h"
#include "installer/domain/system/product_filters.h"
#include "core/installer/internal_error.h"

namespace EnterpriseInstaller::System {
namespace {

// A product with fixed answers. Only the code, the version and the feature "Core" matter to the
// filters used here.
class StubProduct : public Product {
 public:
  StubProduct(std::wstring code, std::string version) : code_(std::move(code)), version_(std::move(version)) {}
  std::wstring GetCode() override { return code_; }
  std::wstring GetName() override { return L""; }
  std::wstring GetLocalPackage() override { return L""; }
  bool IsMsiProduct() override { return true; }
  std::wstring GetLanguage() override { return L""; }
  // Parsed on each call, so a malformed version text would fail here and not when the stub is
  // made.
  Common::Version GetVersion() override { return Common::Version::FromString(version_); }
  bool HasFeature(const std::wstring& feature) override { return feature == L"Core"; }
  bool IsFeatureInstalled(const std::wstring&) override { return false; }

 private:
  std::wstring code_;
  std::string version_;
};

// Products by upgrade code, counting the lists it is asked for.
class CountingMachine : public Machine {
 public:
  std::map<std::wstring, std::vector<ProductPtr>> related;
  std::vector<ProductPtr> installed;
  // Counted per upgrade code, so a test can see which codes reached the inner machine as well as
  // how often.
  std::map<std::wstring, int> relatedCalls;
  int installedCalls = 0;

  std::unique_ptr<Product> GetProduct(const std::wstring& code) override {
    return std::make_unique<StubProduct>(code, "1.0");
  }
  bool IsProductInstalled(const std::wstring& code) override { return code == L"{A}"; }
  ProductIteratorPtr GetRelatedProducts(const std::wstring& upgradeCode, ProductFilterPtr filter) override {
    ++relatedCalls[upgradeCode];
    // An unknown code gets an empty list from operator[]. The iterator points into the stored
    // vector, which stays in place when the map grows, so it remains valid while other codes are
    // queried.
    return Walk(related[upgradeCode], filter);
  }
  ProductIteratorPtr GetInstalledProducts(ProductFilterPtr filter) override {
    ++installedCalls;
    return Walk(installed, filter);
  }

 private:
  // Takes the list by reference because the walker keeps iterators into it. The list must outlive
  // the returned iterator and must not be changed while it is in use.
  static ProductIteratorPtr Walk(const std::vector<ProductPtr>& products, ProductFilterPtr filter) {
    using Walker = StlIterator<std::vector<ProductPtr>::const_iterator>;
    return std::make_unique<FilteredIterator<ProductPtr>>(std::make_shared<Walker>(products.begin(), products.end()),
                                                          filter);
  }
};

// Uses the iterator up. Value is read only while IsValid holds, because reading past the end
// raises.
std::vector<std::wstring> Codes(ProductIteratorPtr products) {
  std::vector<std::wstring> codes;
  for (; products->IsValid(); products->Next()) codes.push_back(products->Value()->GetCode());
  return codes;
}

ProductPtr Stub(const wchar_t* code, const char* version) { return std::make_shared<StubProduct>(code, version); }

class CachedMachineTest : public ::testing::Test {
 protected:
  // The lists are filled after machine_ has been constructed, which works because the cache asks
  // the inner machine only when it is queried.
  CachedMachineTest() {
    inner_->related[L"{U}"] = {Stub(L"{A}", "1.0"), Stub(L"{B}", "2.0"), Stub(L"{C}", "3.0")};
    inner_->installed = {Stub(L"{A}", "1.0"), Stub(L"{X}", "5.0")};
  }

  // Declared before machine_, since members are initialized in order of declaration and machine_
  // takes this pointer.
  std::shared_ptr<CountingMachine> inner_ = std::make_shared<CountingMachine>();
  CachedMachine machine_{inner_};
};

// The first query is filtered down to {B}, yet the second gets all three products without another
// inner call, so the cache must hold the unfiltered list. The empty answer for {N} is kept as
// well. {u} and {U} are separate keys, each asked once.
TEST_F(CachedMachineTest, AsksEachUpgradeCodeOnceAndFiltersTheCachedList) {
  // Both bounds are inclusive: the range 2.0 to 2.0 accepts version 2.0 and refuses 1.0 and 3.0.
  auto twoOnly = std::make_shared<ProductVersionFilter>(Common::Version::FromString("2.0"),
                                                        Common::Version::FromString("2.0"));
  EXPECT_EQ(Codes(machine_.GetRelatedProducts(L"{U}", twoOnly)), std::vector<std::wstring>{L"{B}"});
  EXPECT_EQ(Codes(machine_.GetRelatedProducts(L"{U}", nullptr)), (std::vector<std::wstring>{L"{A}", L"{B}", L"{C}"}));
  EXPECT_TRUE(Codes(machine_.GetRelatedProducts(L"{N}", nullptr)).empty());
  EXPECT_TRUE(Codes(machine_.GetRelatedProducts(L"{N}", nullptr)).empty());
  EXPECT_TRUE(Codes(machine_.GetRelatedProducts(L"{u}", nullptr)).empty());

  EXPECT_EQ(inner_->relatedCalls, (std::map<std::wstring, int>{{L"{N}", 1}, {L"{U}", 1}, {L"{u}", 1}}));
}

// Unlike the lists by upgrade code, an empty installed list is not kept. Two queries on the filled
// machine cost one inner call, while two on the bare one cost two.
TEST_F(CachedMachineTest, KeepsTheInstalledListOnlyWhenItIsNotEmpty) {
  auto newer = std::make_shared<ProductVersionFilter>(Common::Version::FromString("2.0"),
                                                      Common::Version::FromString("9.0"));
  EXPECT_EQ(Codes(machine_.GetInstalledProducts(newer)), std::vector<std::wstring>{L"{X}"});
  EXPECT_EQ(Codes(machine_.GetInstalledProducts(nullptr)), (std::vector<std::wstring>{L"{A}", L"{X}"}));
  EXPECT_EQ(inner_->installedCalls, 1);

  auto bare = std::make_shared<CountingMachine>();
  CachedMachine empty(bare);
  EXPECT_TRUE(Codes(empty.GetInstalledProducts(nullptr)).empty());
  EXPECT_TRUE(Codes(empty.GetInstalledProducts(nullptr)).empty());
  EXPECT_EQ(bare->installedCalls, 2);
}

TEST_F(CachedMachineTest, PassesSingleProductQueriesThrough) {
  EXPECT_TRUE(machine_.IsProductInstalled(L"{A}"));
  EXPECT_FALSE(machine_.IsProductInstalled(L"{a}"));
  EXPECT_EQ(machine_.GetProduct(L"{Q}")->GetCode(), L"{Q}");
  // Looking up a single product must not load any list of related products as a side effect.
  EXPECT_TRUE(inner_->relatedCalls.empty());
}

TEST_F(CachedMachineTest, FeatureFilterAndPastTheEndValue) {
  // Replaced before the first query, because once the cache had kept the earlier list this change
  // would not be seen.
  inner_->installed = {Stub(L"{A}", "1.0")};
  auto products = machine_.GetInstalledProducts(std::make_shared<FeatureProductFilter>(L"Core"));
  ASSERT_TRUE(products->IsValid());
  products->Next();
  EXPECT_FALSE(products->IsValid());
  try {
    products->Value();
    // Reached only if Value returned. Without it, a missing exception would let the test pass.
    ADD_FAILURE() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), kInternalErrorCode);
  }
  // The stub knows only "Core", so this filter finds nothing: feature names are compared with
  // case.
  EXPECT_TRUE(Codes(machine_.GetInstalledProducts(std::make_shared<FeatureProductFilter>(L"core"))).empty());
}

TEST(CachedMachineConstruction, WithoutAMachineIsAnInternalError) {
  try {
    CachedMachine machine(nullptr);
    ADD_FAILURE() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), kInternalErrorCode);
  }
}

// A single product is answered with null, but the list queries still give an iterator, which is at
// its end from the start, so callers can loop without a null check.
TEST(EmptyMachineTest, HasNoProducts) {
  EmptyMachine machine;
  EXPECT_EQ(machine.GetProduct(L"{A}"), nullptr);
  EXPECT_FALSE(machine.IsProductInstalled(L"{A}"));
  EXPECT_FALSE(machine.GetInstalledProducts(nullptr)->IsValid());
  EXPECT_FALSE(machine.GetRelatedProducts(L"{U}", nullptr)->IsValid());
}

}  // namespace
}  // namespace EnterpriseInstaller::System
