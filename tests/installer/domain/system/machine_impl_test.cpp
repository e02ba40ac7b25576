/*
 * Checks what the machine reports about MSI products by installing test packages and comparing its
 * answers with them. Each seed starts a new test machine, installs at most one package, and then
 * queries the same machine_ object for the lists, the single codes and the product's details. The
 * other tests cover a code that is not installed and construction without an installer. The
 * packages have to be available first, so the fixture checks them before any test body runs.
 */
#include "installer/domain/system/machine_impl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "installer/domain/system/product_filters.h"
#include "core/installer/internal_error.h"
#include "platform/msi/msi_install.h"
#include "support/machine_fixture.h"
#include "support/msi_install_test_support.h"

namespace EnterpriseInstaller::System {
namespace {

constexpr wchar_t kProductV3[] = L"{8C3D4E5F-6071-4283-A4B5-B6C7D8E9FA0B}";

// Built in addition to V1 and V2 to have a product newer than 2.0.0. Whether building it worked is
// told by its problem field, which SetUp checks.
const MsiTest::BuiltPackage& PackageV3() { return EngineTest::Package("v3", {kProductV3, "3.0.0", {}}); }

std::vector<std::wstring> Codes(ProductIteratorPtr products) {
  std::vector<std::wstring> codes;
  for (; products->IsValid(); products->Next()) codes.push_back(products->Value()->GetCode());
  return codes;
}

class MachineImplTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ORVA_REQUIRE_PEER(EngineTest::RequireV1AndV2());
    ORVA_REQUIRE_PEER(PackageV3().problem);
  }

  // A failed ASSERT leaves only this helper; the calling test goes on, and its later checks will
  // fail as well.
  void Install(const std::string& package) {
    ASSERT_EQ(Platform::MsiInstallProduct(EngineTest::Wide(package), L""), 0u);
  }

  // Kept for the whole test, while the test machine under it changes with each seed, so its
  // answers have to follow the current state.
  MachinePtr machine_ = CreateMachine();
};

// The machine seeded with nothing, or with the product older than, as old
// as or newer than version 2.0.0.
TEST_F(MachineImplTest, AnswersForEachSeed) {
  // The package to install with the code and version it must then report. Empty strings stand for
  // a machine with no product.
  struct Seed {
    const char* name;
    std::string package;
    std::wstring installed;
    const char* version;
  };
  const std::vector<Seed> seeds = {{"none", "", L"", ""},
                                   {"older", EngineTest::V1(), EngineTest::kProductV1, "1.0.0"},
                                   {"same", EngineTest::V2(), EngineTest::kProductV2, "2.0.0"},
                                   {"newer", PackageV3().path, kProductV3, "3.0.0"}};
  const auto two = Common::Version::FromString("2.0.0");
  for (const Seed& seed : seeds) {
    SCOPED_TRACE(seed.name);
    // Made anew for each seed and gone at the end of the pass. The expected lists hold at most one
    // code, so a product left from an earlier seed would show up as an extra entry.
    TestMachine machine;
    if (!seed.package.empty()) Install(seed.package);
    auto related = Codes(machine_->GetRelatedProducts(EngineTest::kUpgradeCode, nullptr));
    auto installed = Codes(machine_->GetInstalledProducts(nullptr));
    // With 2.0.0 as both bounds, only the "same" seed matches; 1.0.0 and 3.0.0 fall outside.
    auto same = Codes(machine_->GetRelatedProducts(EngineTest::kUpgradeCode,
                                                    std::make_shared<ProductVersionFilter>(two, two)));
    std::vector<std::wstring> expected;
    // The one installed product must appear both by its upgrade code and in the full list, so a
    // single expectation serves both.
    if (!seed.installed.empty()) expected.push_back(seed.installed);
    EXPECT_EQ(related, expected);
    EXPECT_EQ(installed, expected);
    EXPECT_EQ(same.size(), std::string(seed.name) == "same" ? 1u : 0u);
    EXPECT_TRUE(Codes(machine_->GetRelatedProducts(L"{00000000-0000-0000-0000-000000000000}", nullptr)).empty());
    for (const wchar_t* code : {EngineTest::kProductV1, EngineTest::kProductV2, kProductV3}) {
      // All three codes are asked for with every seed, so at most one may be reported as
      // installed, and none for the first seed.
      EXPECT_EQ(machine_->IsProductInstalled(code), seed.installed == code);
    }
    // The checks that follow read the details of an installed product, which the first seed does
    // not have.
    if (seed.installed.empty()) continue;
    auto product = machine_->GetProduct(seed.installed);
    EXPECT_EQ(product->GetName(), L"Engine Fixture");
    EXPECT_EQ(product->GetVersion().GetText(), seed.version);
    EXPECT_EQ(product->GetLanguage(), L"1033");
    EXPECT_FALSE(product->GetLocalPackage().empty());
    EXPECT_TRUE(product->HasFeature(L"Core"));
    EXPECT_TRUE(product->IsFeatureInstalled(L"Core"));
    // HasFeature and IsFeatureInstalled answer different questions: "Tools" belongs to the
    // product, but is not installed. Feature names are compared with case, so "core" is unknown.
    EXPECT_TRUE(product->HasFeature(L"Tools"));
    EXPECT_FALSE(product->IsFeatureInstalled(L"Tools"));
    EXPECT_FALSE(product->HasFeature(L"core"));
  }
}

// GetProduct does not look at whether the code is installed. The object knows its code at once,
// and the error comes only when a detail such as the name has to be read.
TEST_F(MachineImplTest, ProductOfACodeNotInstalledIsMadeButNotListed) {
  TestMachine machine;
  auto product = machine_->GetProduct(kProductV3);
  EXPECT_EQ(product->GetCode(), kProductV3);
  EXPECT_FALSE(machine_->IsProductInstalled(kProductV3));
  try {
    product->GetName();
    ADD_FAILURE() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), MsiApi::kProductInfoFailedCode);
  }
}

TEST(MachineImplConstruction, WithoutTheInstallerIsAnInternalError) {
  try {
    // The second argument is a real product object, so the error is due to the null installer
    // alone.
    MachineImpl machine(nullptr, MsiApi::CreateProduct());
    ADD_FAILURE() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), kInternalErrorCode);
  }
}

}  // namespace
}  // namespace EnterpriseInstaller::System
