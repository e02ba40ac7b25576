/*
 * Checks the inspectors that compare the packages to be installed with the products, modes and
 * updates already present. Tests build a package repository and a fake machine, hand both to an
 * inspector and read its messages through Examined. The fake machine files products under upgrade
 * codes, and the packages carry the upgrade codes and version ranges that lead to them. Registry
 * values and WMI instances come from a TestMachine, which must exist while the inspector runs.
 */
#include "installer/domain/inspection/product_inspectors.h"

#include <gtest/gtest.h>

#include <map>

#include "core/registry/registry_functions.h"
#include "installer/domain/experts/fake_products.h"
#include "installer/domain/inspection/recording_consumer.h"
#include "platform/services/wmi.h"
#include "support/machine_fixture.h"

namespace {

using namespace EnterpriseInstaller;
using ExpertsTest::FakeMachine;
using ExpertsTest::FakeProduct;

// A package with an upgrade code and "RestrictedProducts" rows.
class Package : public ExpertsTest::FakePackage {
 public:
  // The product code is derived from the name, so AgentCore.msi gets AgentCore.msi-code and
  // packages with different names never share one.
  Package(const wchar_t* name, const wchar_t* upgradeCode, const char* version,
          std::vector<Msi::RestrictedProduct> restricted = {})
      : FakePackage(name, std::wstring(name) + L"-code", version, {}), upgradeCode_(upgradeCode),
        restricted_(std::move(restricted)) {}
  std::wstring GetUpgradeCode() override { return upgradeCode_; }
  std::unique_ptr<Iterator<Msi::RestrictedProduct>> GetRestrictedProducts() override {
    // Each call copies the rows into a new shared vector, so an iterator stays valid without
    // depending on this package.
    return std::make_unique<StlContainerIterator<std::vector<Msi::RestrictedProduct>>>(
        std::make_shared<std::vector<Msi::RestrictedProduct>>(restricted_));
  }

 private:
  std::wstring upgradeCode_;
  std::vector<Msi::RestrictedProduct> restricted_;
};

// Takes the lower bound first, while the struct is filled with max before min. Keep the swap when
// editing, or every range turns upside down.
Msi::RestrictedProduct Restricted(const wchar_t* upgradeCode, const char* min, const char* max) {
  return Msi::RestrictedProduct{upgradeCode, ExpertsTest::V(max), ExpertsTest::V(min)};
}

// Files each package under its own name, which is also the key that FixedModes uses to look up a
// mode.
std::shared_ptr<Msi::PackageRepositoryImpl> Repository(std::initializer_list<std::shared_ptr<Package>> packages) {
  auto repository = std::make_shared<Msi::PackageRepositoryImpl>();
  for (const auto& package : packages) repository->AddPackage(package->GetName(), package);
  return repository;
}

std::shared_ptr<FakeProduct> Product(const wchar_t* code, const char* version) {
  return std::make_shared<FakeProduct>(code, version, std::map<std::wstring, bool>{});
}

const wchar_t kNewer[] =
    L"Newer versions of some products or components are detected. Remove them manually if you want to install "
    L"older versions.\n\n";

// Two packages share {UC-AGENT}, so the agent product is found twice but must be listed once. Its
// 15.0.30000.0 is above the packaged 15.0.20000.0, while the tray product equals its package and
// is left out.
TEST(DetectDowngradeInspector, OnlyNewerProductsEachOnce) {
  auto machine = std::make_shared<FakeMachine>();
  const auto shared = Product(L"agent", "15.0.30000.0");
  machine->Install(L"{UC-AGENT}", shared);
  machine->Install(L"{UC-TRAY}", Product(L"tray", "15.0.20000.0"));
  const auto repository = Repository({std::make_shared<Package>(L"AgentCore.msi", L"{UC-AGENT}", "15.0.20000.0"),
                                      std::make_shared<Package>(L"AgentForWindows.msi", L"{UC-AGENT}", "15.0.20000.0"),
                                      std::make_shared<Package>(L"TrayMonitor.msi", L"{UC-TRAY}", "15.0.20000.0")});
  const auto messages = Examined(DetectDowngradeInspector(repository, machine));
  ASSERT_EQ(1u, messages.size());
  EXPECT_EQ(1, messages[0].code);
  EXPECT_EQ(std::wstring(kNewer) + L"Fake agent 15.0.30000.0\n", messages[0].text);

  // With equal versions only, even the heading must not be reported.
  auto same = std::make_shared<FakeMachine>();
  same->Install(L"{UC-AGENT}", Product(L"agent", "15.0.20000.0"));
  EXPECT_TRUE(Examined(DetectDowngradeInspector(repository, same)).empty());
}

TEST(RestrictedProductsInspector, RangesIncludeBothBounds) {
  // The inspector also reads a registry value, so it needs a machine even though the products come
  // from the fake one.
  TestMachine testMachine;
  auto machine = std::make_shared<FakeMachine>();
  machine->Install(L"{OLD}", Product(L"old", "11.5.0.0"));
  machine->Install(L"{OLD}", Product(L"older", "11.0.0.0"));
  machine->Install(L"{OTHER}", Product(L"other", "3.0.0.0"));
  const auto repository = Repository(
      {std::make_shared<Package>(L"AgentCore.msi", L"{UC}", "15.0.0.0", std::vector{Restricted(L"{OLD}", "11.5.0.0", "11.5.0.0")}),
       std::make_shared<Package>(L"TrayMonitor.msi", L"{UC2}", "15.0.0.0")});
  const auto messages = Examined(RestrictedProductsInspector(repository, machine));
  ASSERT_EQ(1u, messages.size());
  EXPECT_EQ(1, messages[0].code);
  EXPECT_EQ(L"The following software is not compatible with the product that you are going to install.\n\n"
            L"<b>Fake old 11.5.0.0</b>\n"
            L"\nTo install a Vorn Veltrane agent, upgrade the conflicting software manually or remove it completely. "
            L"See more about the available upgrade options in this <url=\"https://kb.tarnwell.com/upgrade-options\">KB "
            L"article</url>.",
            messages[0].text);

  // The text value "1" switches the check off: the same repository and products that were just
  // refused now give no message.
  ASSERT_FALSE(Common::RegistryWriteValue(Platform::HKEY_LOCAL_MACHINE, L"SOFTWARE\\Quorbel\\Installer\\Debug",
                                          L"IgnoreRestrictedProducts", std::wstring(L"1"))
                   .IsSet());
  EXPECT_TRUE(Examined(RestrictedProductsInspector(repository, machine)).empty());
}

class FixedModes : public InstallationModeService {
 public:
  explicit FixedModes(std::map<std::wstring, std::uint32_t> modes) : modes_(std::move(modes)) {}
  // Uses at(), so a package without an entry throws std::out_of_range instead of quietly counting
  // as mode 0.
  std::uint32_t GetInstallationMode(const std::wstring& package) override { return modes_.at(package); }

 private:
  std::map<std::wstring, std::uint32_t> modes_;
};

TEST(EmptyInstallationInspector, NothingToDoIsAnError) {
  const auto repository = Repository({std::make_shared<Package>(L"AgentCore.msi", L"{UC}", "1.0.0.0"),
                                      std::make_shared<Package>(L"TrayMonitor.msi", L"{UC2}", "1.0.0.0")});
  const std::wstring nothing =
      L"Nothing to install. You might have specified components that cannot be installed on this system.";
  // Mode 0 for both packages leaves nothing to do, which is refused with code 1.
  auto messages = Examined(EmptyInstallationInspector(
      repository, std::make_shared<FixedModes>(std::map<std::wstring, std::uint32_t>{{L"AgentCore.msi", 0}, {L"TrayMonitor.msi", 0}})));
  ASSERT_EQ(1u, messages.size());
  EXPECT_EQ(1, messages[0].code);
  EXPECT_EQ(nothing, messages[0].text);
  // One package with a mode other than 0 is enough to pass, even though the other stays at 0.
  EXPECT_TRUE(Examined(EmptyInstallationInspector(repository, std::make_shared<FixedModes>(std::map<std::wstring, std::uint32_t>{
                                                                  {L"AgentCore.msi", 0}, {L"TrayMonitor.msi", kModeRepair}})))
                  .empty());
  // An empty repository counts as nothing to install as well. The mode map can stay empty because
  // there is no package to look up.
  messages = Examined(EmptyInstallationInspector(std::make_shared<Msi::PackageRepositoryImpl>(),
                                                 std::make_shared<FixedModes>(std::map<std::wstring, std::uint32_t>{})));
  ASSERT_EQ(1u, messages.size());
}

TEST(CheckKb940349Inspector, OnlyWindowsServer2003IsAsked) {
  {
    TestMachine machine;
    EXPECT_TRUE(Examined(CheckKb940349Inspector()).empty());
  }
  TestMachine machine("win52-server");
  auto messages = Examined(CheckKb940349Inspector());
  ASSERT_EQ(1u, messages.size());
  // A missing update is only a warning, so the code is 0.
  EXPECT_EQ(0, messages[0].code);
  EXPECT_EQ(L"The KB940349 update is not installed on this machine. Install this update to avoid disk backup failures.",
            messages[0].text);
  // Adding the hotfix to the WMI data of the same machine is the only change, so it alone must
  // silence the warning.
  ASSERT_TRUE(Platform::AddWmiInstance(L"Win32_QuickFixEngineering",
                                       {{L"HotFixID", Platform::WbemValue::OfText(L"KB940349")}}));
  EXPECT_TRUE(Examined(CheckKb940349Inspector()).empty());
}

}  // namespace
