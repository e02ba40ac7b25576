/*
 * Checks the results that MsiApi::WinApi hands back from Windows Installer, on a simulated machine
 * set up anew for each test. The plain test queries a machine without products, while the fixtures
 * build on each other: MachinePackageTest copies a package beside the machine, and its two
 * children either install that copy or open it as a session. Package setup goes through the
 * Platform functions directly, so the calls made through the WinApi object are the ones under
 * test. The checks cover return codes, what happens to output strings, and buffer lengths.
 */
#include "msi/install/win_api.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/strings/text_conversion.h"
#include "msi/simple_db/msi_handle_holder.h"
#include "msi/msi_test_support.h"
#include "support/machine_fixture.h"
#include "platform/msi/msi_install.h"

namespace {

using MsiApi::INSTALLSTATE;
using MsiApi::MSICONDITION;
using namespace Platform::Win32;

constexpr wchar_t kUnknownProduct[] = L"{00000000-1111-2222-3333-444444444444}";
// The same code is used on the empty machine, where it must match nothing, and after the install,
// where it must find the product. It therefore has to agree with the upgrade code inside the test
// package.
constexpr wchar_t kUpgradeCode[] = L"{0B1C2D3E-4F5A-4B6C-8D7E-9F0A1B2C3D4E}";

// The product queries on a machine without products.
TEST(WinApiTest, EnumerationsOfAnEmptyMachineEndWithEmptyOutputs) {
  TestMachine machine;
  std::shared_ptr<MsiApi::WinApi> api = MsiApi::CreateWinApi();
  struct Case {
    const char* name;
    std::function<std::uint32_t(std::wstring& first, std::wstring& second)> call;
    std::uint32_t expected;
    bool usesSecond;
  };
  const std::vector<Case> cases = {
      {"products past the last", [&](std::wstring& code, std::wstring&) { return api->EnumProducts(0, code); },
       ERROR_NO_MORE_ITEMS, false},
      {"related products past the last",
       [&](std::wstring& code, std::wstring&) { return api->EnumRelatedProducts(kUpgradeCode, 0, 0, code); },
       ERROR_NO_MORE_ITEMS, false},
      {"features of an unknown product",
       [&](std::wstring& feature, std::wstring& parent) {
         return api->EnumFeatures(kUnknownProduct, 0, feature, parent);
       },
       ERROR_UNKNOWN_PRODUCT, true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Both strings start out non-empty, so an output that a failing call merely left alone can't
    // pass for one it cleared.
    std::wstring first = L"stale";
    std::wstring second = L"stale";
    EXPECT_EQ(test.expected, test.call(first, second));
    EXPECT_EQ(L"", first);
    // The calls that return one string ignore their second argument, so it must still read
    // "stale"; EnumFeatures has to clear both its outputs although it fails.
    EXPECT_EQ(test.usesSecond ? L"" : L"stale", second);
  }
  EXPECT_EQ(INSTALLSTATE_UNKNOWN, api->QueryProductState(kUnknownProduct));
  std::uint32_t length = 0;
  // A null buffer is a plain length query, yet an unknown product must still be reported as such
  // and not as success.
  EXPECT_EQ(ERROR_UNKNOWN_PRODUCT, api->GetProductInfo(kUnknownProduct, L"VersionString", nullptr, length));
}

// A fresh machine with a copy of the test package beside it (package_);
// a missing package tool is a peer problem.
class MachinePackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string package = machine_.Folder() + "/package.msi";
    ORVA_REQUIRE_PEER(MsiTest::CopyPackage(package));
    package_ = Common::Utf8ToWString(package);
  }

  // Declared before api_, so the machine is built first and destroyed after the interface that
  // works on it.
  TestMachine machine_;
  std::wstring package_;
  std::shared_ptr<MsiApi::WinApi> api_ = MsiApi::CreateWinApi();
};

// The seam over an installed copy of the test package.
class InstalledWinApiTest : public MachinePackageTest {
 protected:
  void SetUp() override {
    MachinePackageTest::SetUp();
    // A return inside the base SetUp leaves just that method, so the state has to be checked here
    // before a package that may not exist gets installed.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(ERROR_SUCCESS, Platform::MsiInstallProduct(package_, L""));
  }

  const std::wstring product_ = Common::Utf8ToWString(MsiTest::kProductCode);
};

TEST_F(InstalledWinApiTest, EnumeratesTheProductAndItsFeatures) {
  std::wstring code;
  EXPECT_EQ(ERROR_SUCCESS, api_->EnumProducts(0, code));
  EXPECT_EQ(product_, code);
  // Index 1 is past the single product; the code read by the call before must be wiped, not kept.
  EXPECT_EQ(ERROR_NO_MORE_ITEMS, api_->EnumProducts(1, code));
  EXPECT_EQ(L"", code);

  EXPECT_EQ(ERROR_SUCCESS, api_->EnumRelatedProducts(kUpgradeCode, 0, 0, code));
  EXPECT_EQ(product_, code);
  EXPECT_EQ(ERROR_NO_MORE_ITEMS, api_->EnumRelatedProducts(kUpgradeCode, 0, 1, code));

  std::wstring feature;
  // A top-level feature has an empty parent, and the stale text proves that the call wrote it.
  std::wstring parent = L"stale";
  EXPECT_EQ(ERROR_SUCCESS, api_->EnumFeatures(product_, 0, feature, parent));
  EXPECT_EQ(L"Main", feature);
  EXPECT_EQ(L"", parent);
  EXPECT_EQ(ERROR_NO_MORE_ITEMS, api_->EnumFeatures(product_, 1, feature, parent));
  EXPECT_EQ(INSTALLSTATE_LOCAL, api_->QueryFeatureState(product_, L"Main"));
  EXPECT_EQ(INSTALLSTATE_DEFAULT, api_->QueryProductState(product_));
}

TEST_F(InstalledWinApiTest, ProductInfoFollowsTheLengthProtocol) {
  std::uint32_t length = 0;
  // Without a buffer the call succeeds and returns the length without the terminator.
  EXPECT_EQ(ERROR_SUCCESS, api_->GetProductInfo(product_, L"VersionString", nullptr, length));
  EXPECT_EQ(7u, length);  // "1.2.3.4"
  wchar_t small[4] = {};
  length = 4;
  EXPECT_EQ(ERROR_MORE_DATA, api_->GetProductInfo(product_, L"VersionString", small, length));
  wchar_t buffer[8] = {};
  // On input the length is the buffer's capacity with the terminator: 7 + 1 = 8 is the smallest
  // that fits.
  length = 8;
  EXPECT_EQ(ERROR_SUCCESS, api_->GetProductInfo(product_, L"VersionString", buffer, length));
  EXPECT_EQ(L"1.2.3.4", std::wstring(buffer));
}

// The session slots over the test package opened without installing it.
class SessionWinApiTest : public MachinePackageTest {
 protected:
  void SetUp() override {
    MachinePackageTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(ERROR_SUCCESS, Platform::MsiOpenPackage(package_, install_.Out()));
  }
  void TearDown() override {
    // The session handle must go first, because MsiCloseAllHandles returns the number of handles
    // it still found open and would count this one too.
    install_.Reset();
    EXPECT_EQ(0u, Platform::MsiCloseAllHandles()) << "a handle was left open";
  }

  std::wstring Property(const std::wstring& name) {
    // Room for 63 characters and the terminator; a longer value would fail the check below.
    wchar_t buffer[64] = {};
    std::uint32_t length = 64;
    EXPECT_EQ(ERROR_SUCCESS, api_->GetProperty(install_.Get(), name, buffer, length));
    return std::wstring(buffer);
  }

  MsiApi::HandleHolder install_;
};

TEST_F(SessionWinApiTest, PropertiesFollowTheLengthProtocol) {
  wchar_t none[1] = {};
  std::uint32_t length = 0;
  // Unlike a null buffer, a real buffer of capacity 0 gives ERROR_MORE_DATA, with the needed
  // length of "en", 2, stored without the terminator.
  EXPECT_EQ(ERROR_MORE_DATA, api_->GetProperty(install_.Get(), L"CURRENT_LANGUAGE", none, length));
  EXPECT_EQ(2u, length);
  EXPECT_EQ(L"en", Property(L"CURRENT_LANGUAGE"));
  EXPECT_EQ(ERROR_SUCCESS, api_->SetProperty(install_.Get(), L"CURRENT_LANGUAGE", L"de"));
  EXPECT_EQ(L"de", Property(L"CURRENT_LANGUAGE"));
  EXPECT_EQ(L"", Property(L"NOT_SET"));
  length = 0;
  EXPECT_EQ(ERROR_INVALID_HANDLE, api_->GetProperty(0, L"CURRENT_LANGUAGE", none, length));
  EXPECT_EQ(ERROR_INVALID_HANDLE, api_->SetProperty(0, L"CURRENT_LANGUAGE", L"de"));
}

TEST_F(SessionWinApiTest, ConditionsModesAndDatabase) {
  struct Case {
    std::wstring condition;
    MSICONDITION expected;
  };
  // An empty condition has a result of its own and is neither true nor false.
  const std::vector<Case> cases = {
      {L"CURRENT_LANGUAGE=\"en\"", MSICONDITION_TRUE},
      {L"CURRENT_LANGUAGE=\"de\"", MSICONDITION_FALSE},
      {L"", MSICONDITION_NONE},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(test.expected, api_->EvaluateCondition(install_.Get(), test.condition))
        << Common::WideToUtf8String(test.condition);
  }
  EXPECT_FALSE(api_->GetMode(install_.Get(), MSIRUNMODE_MAINTENANCE));
  // The holder closes the database handle when the test body ends, before TearDown counts what is
  // left open.
  MsiApi::HandleHolder database(api_->GetActiveDatabase(install_.Get()));
  EXPECT_NE(0u, database.Get());
  EXPECT_EQ(0u, api_->GetActiveDatabase(0));
}

TEST_F(SessionWinApiTest, FeatureAndComponentStates) {
  // 99 matches none of the states expected below, so an output left unwritten shows up.
  INSTALLSTATE installed = 99;
  INSTALLSTATE action = 99;
  EXPECT_EQ(ERROR_SUCCESS, api_->GetFeatureState(install_.Get(), L"Main", installed, action));
  EXPECT_EQ(INSTALLSTATE_ABSENT, installed);
  // This only requests a state for the open session; nothing is installed, and the request comes
  // back as the action state.
  EXPECT_EQ(ERROR_SUCCESS, api_->SetFeatureState(install_.Get(), L"Main", INSTALLSTATE_LOCAL));
  EXPECT_EQ(ERROR_SUCCESS, api_->GetFeatureState(install_.Get(), L"Main", installed, action));
  EXPECT_EQ(INSTALLSTATE_LOCAL, action);
  EXPECT_EQ(ERROR_UNKNOWN_FEATURE, api_->GetFeatureState(install_.Get(), L"Nope", installed, action));
  EXPECT_EQ(ERROR_UNKNOWN_FEATURE, api_->SetFeatureState(install_.Get(), L"Nope", INSTALLSTATE_LOCAL));

  EXPECT_EQ(ERROR_SUCCESS, api_->GetComponentState(install_.Get(), L"MainComponent", installed, action));
  EXPECT_EQ(INSTALLSTATE_ABSENT, installed);
  EXPECT_EQ(ERROR_UNKNOWN_COMPONENT, api_->GetComponentState(install_.Get(), L"Nope", installed, action));
}

}  // namespace
