/*
 * Walks the product lists a machine object hands out, with the system's enumeration and the
 * product states scripted. Codes come from the enumeration fake one index at a time, the state
 * fake decides which of them stay in the list, and a filter given by the caller narrows it
 * further. The enumeration fake logs each request, so the tests also see where a walk stops.
 * Installed and related products draw on the same scripted answers.
 */
#include "installer/domain/system/product_iterators.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "installer/domain/system/machine_impl.h"
#include "installer/domain/system/product_filters.h"
#include "support/forwarding_win_api.h"

namespace EnterpriseInstaller::System {
namespace {

// The Windows code for the normal end of an enumeration, as opposed to a failure such as the 1627
// used below.
constexpr std::uint32_t kNoMoreItems = 259;

// Enumerates scripted answers: a code, or a result that is not 0.
class ScriptedEnumeration : public MsiTest::ForwardingWinApi {
 public:
  struct Answer {
    std::uint32_t result;
    std::wstring code;
  };
  std::vector<Answer> answers;
  std::vector<std::wstring> asked;  // "upgrade code/reserved/index" or the index

  std::uint32_t EnumProducts(std::uint32_t index, std::wstring& code) override {
    asked.push_back(std::to_wstring(index));
    return Answer(index, code);
  }
  std::uint32_t EnumRelatedProducts(const std::wstring& upgradeCode, std::uint32_t reserved, std::uint32_t index,
                                    std::wstring& code) override {
    asked.push_back(upgradeCode + L"/" + std::to_wstring(reserved) + L"/" + std::to_wstring(index));
    return Answer(index, code);
  }

 private:
  // Clears the output first, so an index past the end does not leave the code of an earlier call
  // behind.
  std::uint32_t Answer(std::uint32_t index, std::wstring& code) {
    code.clear();
    if (index >= answers.size()) return kNoMoreItems;
    code = answers[index].code;
    return answers[index].result;
  }
};

// Product states by code; codes not listed are unknown (-1).
class StateProductApi : public MsiApi::Product {
 public:
  std::map<std::wstring, MsiApi::INSTALLSTATE> states;

  std::unique_ptr<MsiApi::FeatureStates> GetFeatureStates(const std::wstring&) override {
    return std::make_unique<MsiApi::FeatureStates>();
  }
  // Whatever property is asked for reads as 2.0, which gives each product the version 2.0 for the
  // filter test.
  std::wstring GetInfo(const std::wstring&, const std::wstring&) override { return L"2.0"; }
  MsiApi::INSTALLSTATE QueryProductState(const std::wstring& code) override {
    auto found = states.find(code);
    return found == states.end() ? -1 : found->second;
  }
  MsiApi::INSTALLSTATE GetComponentPath(const std::wstring&, const std::wstring&, std::wstring&) override { return 0; }
  std::wstring GetProperty(MsiApi::MSIHANDLE, const std::wstring&) override { return L""; }
  std::uint32_t SetProperty(MsiApi::MSIHANDLE, const std::wstring&, const std::wstring&) override { return 0; }
};

// The iterator already stands on its first match when it arrives, so validity is tested before the
// first Next.
std::vector<std::wstring> Codes(ProductIteratorPtr products) {
  std::vector<std::wstring> codes;
  for (; products->IsValid(); products->Next()) codes.push_back(products->Value()->GetCode());
  return codes;
}

class ProductIteratorsTest : public ::testing::Test {
 protected:
  // {D} has no entry and so gets the -1 of an unknown code. Only {A} and {E} have the state 5 that
  // the lists keep.
  ProductIteratorsTest() {
    // Advertised (1), absent (2), of another user (-1) are not listed.
    product_->states = {{L"{A}", 5}, {L"{B}", 1}, {L"{C}", 2}, {L"{E}", 5}};
  }

  std::shared_ptr<ScriptedEnumeration> api_ = std::make_shared<ScriptedEnumeration>();
  std::shared_ptr<StateProductApi> product_ = std::make_shared<StateProductApi>();
  MachineImpl machine_{api_, product_};
};

TEST_F(ProductIteratorsTest, ListsOnlyProductsInstalledForThisUserOrTheMachine) {
  api_->answers = {{0, L"{A}"}, {0, L"{B}"}, {0, L"{C}"}, {0, L"{D}"}, {0, L"{E}"}};
  EXPECT_EQ(Codes(machine_.GetInstalledProducts(nullptr)), (std::vector<std::wstring>{L"{A}", L"{E}"}));
  // Five products take six requests: index 5 gets the end code. The three products left out are
  // stepped over in the same walk.
  EXPECT_EQ(api_->asked, (std::vector<std::wstring>{L"0", L"1", L"2", L"3", L"4", L"5"}));

  api_->asked.clear();
  EXPECT_EQ(Codes(machine_.GetRelatedProducts(L"{U}", nullptr)), (std::vector<std::wstring>{L"{A}", L"{E}"}));
  EXPECT_EQ(api_->asked.front(), L"{U}/0/0");
  EXPECT_EQ(api_->asked.back(), L"{U}/0/5");
  // An advertised product can still be fetched by its code, although it does not count as
  // installed.
  EXPECT_TRUE(machine_.GetProduct(L"{B}") != nullptr);
  EXPECT_FALSE(machine_.IsProductInstalled(L"{B}"));
}

TEST_F(ProductIteratorsTest, AFailingEnumerationEndsTheListAndKeepsTheLastProduct) {
  // The failure at index 1 raises no error but ends the walk like a normal end, so {E} at index 2
  // is not reached. Value still gives {A} after the iterator has become invalid.
  api_->answers = {{0, L"{A}"}, {1627, L""}, {0, L"{E}"}};
  auto products = machine_.GetInstalledProducts(nullptr);
  ASSERT_TRUE(products->IsValid());
  products->Next();
  EXPECT_FALSE(products->IsValid());
  EXPECT_EQ(products->Value()->GetCode(), L"{A}");
  EXPECT_EQ(api_->asked.size(), 2u);
}

TEST_F(ProductIteratorsTest, TheCallersFilterNarrowsTheList) {
  api_->answers = {{0, L"{A}"}, {0, L"{E}"}};
  // Both products report 2.0, so the range from 2.0 to 2.0 keeps the two and the range from 3.0 to
  // 3.0 keeps none.
  const auto two = Common::Version::FromString("2.0");
  const auto three = Common::Version::FromString("3.0");
  EXPECT_EQ(Codes(machine_.GetInstalledProducts(std::make_shared<ProductVersionFilter>(two, two))).size(), 2u);
  EXPECT_TRUE(Codes(machine_.GetRelatedProducts(L"{U}", std::make_shared<ProductVersionFilter>(three, three))).empty());
}

}  // namespace
}  // namespace EnterpriseInstaller::System
