/*
 * Checks how the mode "system" in the httpProxy unit is turned into concrete proxy settings. The
 * operation takes the proxy the product has saved in the registry, or else the one of the system,
 * here given through the environment, and writes it over the unit; with neither, the mode becomes
 * "none". Any other mode, or no unit, leaves everything as it was. The fixture gives each test a
 * unit filled with recognisable old values, so that overwritten and untouched settings can be told
 * apart.
 */
#include "installer/operations/resolution/resolve_http_proxy_operation.h"

#include <gtest/gtest.h>

#include "core/registry/reg_value_data.h"
#include "core/registry/registry_functions.h"
#include "installer/domain/specification/specification_errors.h"
#include "installer/operations/logic_test_support.h"
#include "installer/operations/operations_test_support.h"
#include "support/machine_fixture.h"
#include "support/scoped_environment.h"

namespace {

using namespace OperationsTest;

constexpr wchar_t kProductProxyKey[] = L"Software\\Quorbel\\Global\\HttpProxy";
constexpr wchar_t kKeepmereKey[] = L"Software\\Quorbel\\Keepmere\\Settings";

class ResolveHttpProxyOperationTest : public LogCaptureTest {
 protected:
  // The "old" values and "keep" cannot come from any proxy source used here, so finding one
  // afterwards proves that the operation did not write that setting.
  std::shared_ptr<EnterpriseInstaller::MemorySpecification> Proxy(const std::wstring& mode) {
    return MakeSpecification({{{"id", L"httpProxy"},
                               {"settings.mode", mode},
                               {"settings.address", L"old.example:1"},
                               {"settings.login", L"old-login"},
                               {"settings.password", L"old-password"},
                               {"settings.useForInternalCommunications", L"keep"}}});
  }

  // The operation and its logic are gone when this returns; the results remain in the
  // specification, which the caller's pointer keeps alive.
  EnterpriseInstaller::SpecificationUnitPtr Resolve(const std::shared_ptr<EnterpriseInstaller::MemorySpecification>& spec) {
    OrvaInstaller::ResolveHttpProxyOperation operation(std::make_shared<FakeInstallerLogic>(spec));
    ExecuteOperation(operation);
    return spec->Get(L"httpProxy");
  }

  // An ASSERT in a helper returns from the helper only: a failed write marks the test as failed,
  // but the test itself goes on.
  void SetDword(const wchar_t* key, const wchar_t* name, std::uint32_t value) {
    ASSERT_FALSE(Common::RegistryWriteValue(Platform::HKEY_LOCAL_MACHINE, key, name, Common::RegValueData(value)).IsSet());
  }
  // Host and port are stored as separate values, and the operation joins them, so proxy.example
  // and 3128 become proxy.example:3128.
  void SetProductProxy(const wchar_t* host, std::uint32_t port) {
    SetDword(kProductProxyKey, L"Enabled", 1);
    ASSERT_FALSE(Common::RegistryWriteValue(Platform::HKEY_LOCAL_MACHINE, kProductProxyKey, L"Host",
                                            Common::RegValueData(std::wstring(host)))
                     .IsSet());
    SetDword(kProductProxyKey, L"Port", port);
    ASSERT_FALSE(Common::RegistryWriteValue(Platform::HKEY_LOCAL_MACHINE, kProductProxyKey, L"Login",
                                            Common::RegValueData(std::wstring(L"proxy-user")))
                     .IsSet());
    ASSERT_FALSE(Common::RegistryWriteValue(Platform::HKEY_LOCAL_MACHINE, kProductProxyKey, L"Password",
                                            Common::RegValueData(std::wstring(L"proxy-secret")))
                     .IsSet());
  }

  TestMachine machine_;
  // Both variables are overridden for every test, as a proxy set in the environment of the build
  // machine would otherwise be found as the system proxy.
  TestSupport::ScopedEnvironment https_{"https_proxy", nullptr};
  TestSupport::ScopedEnvironment http_{"http_proxy", nullptr};
};

TEST_F(ResolveHttpProxyOperationTest, OtherModesAndNoUnitAreSkipped) {
  // A usable proxy is present on purpose, so the skipping is due to the mode and not to a lack of
  // anything to find.
  SetProductProxy(L"proxy.example", 3128);
  // The mode is compared exactly: "System" with a capital letter does not count as "system".
  for (const wchar_t* mode : {L"none", L"manual", L"System"}) {
    auto spec = Proxy(mode);
    const auto unit = Resolve(spec);
    EXPECT_EQ(mode, unit->GetProperty("settings.mode"));
    EXPECT_EQ(L"old.example:1", unit->GetProperty("settings.address"));
    EXPECT_EQ(L"old-password", unit->GetProperty("settings.password"));
  }
  OrvaInstaller::ResolveHttpProxyOperation operation(std::make_shared<FakeInstallerLogic>(MakeSpecification({{{"id", L"product"}}})));
  ExecuteOperation(operation);
  // Three modes and the missing unit make four skipped runs, each with one log line.
  EXPECT_EQ(std::vector<std::string>(4, "Skipped."), LogLines());
}

TEST_F(ResolveHttpProxyOperationTest, ProductProxyWithItsInternalUseValue) {
  SetProductProxy(L"proxy.example", 3128);
  struct Case {
    std::optional<std::uint32_t> internalUse;
    const wchar_t* expected;
  };
  // The order matters. The first case needs the registry value to be absent, and since nothing
  // removes it afterwards, that case cannot come later. Only exactly 1 switches internal use on: 2
  // gives "0", just like 0 and a missing value.
  for (const Case& c : {Case{std::nullopt, L"0"}, Case{1u, L"1"}, Case{2u, L"0"}, Case{0u, L"0"}}) {
    if (c.internalUse) SetDword(kKeepmereKey, L"HttpProxyUseForInternalCommunications", *c.internalUse);
    // Comparing an empty optional with 1 gives false, so the missing value needs no case of its
    // own.
    EXPECT_EQ(c.internalUse == 1u, OrvaInstaller::ReadHttpProxyUseForInternalCommunications());
    // Each round starts from a new unit, because the run before has already replaced the old
    // values.
    const auto unit = Resolve(Proxy(L"system"));
    EXPECT_EQ(L"system", unit->GetProperty("settings.mode"));
    EXPECT_EQ(L"proxy.example:3128", unit->GetProperty("settings.address"));
    EXPECT_EQ(L"proxy-user", unit->GetProperty("settings.login"));
    EXPECT_EQ(L"proxy-secret", unit->GetProperty("settings.password"));
    EXPECT_EQ(c.expected, unit->GetProperty("settings.useForInternalCommunications"));
  }
  const std::vector<std::string> lines = LogLines();
  ASSERT_FALSE(lines.empty());
  // The last case stored 0, which is why the final line reports '0'.
  EXPECT_EQ("mode: 'system', use for internal communications: '0', address: 'proxy.example:3128'.", lines.back());
  // The lines of all four runs are searched, not just the last: neither the login nor the password
  // may appear in them.
  for (const std::string& line : lines) {
    EXPECT_EQ(std::string::npos, line.find("proxy-secret"));
    EXPECT_EQ(std::string::npos, line.find("proxy-user"));
  }
}

TEST_F(ResolveHttpProxyOperationTest, SystemProxyIsAlwaysUsedForInternalCommunications) {
  // The stored 0 would turn internal use off for the product's own proxy; the result "1" below
  // shows that it is not consulted for a system proxy.
  SetDword(kKeepmereKey, L"HttpProxyUseForInternalCommunications", 0);
  // The URL is taken apart: the scheme is dropped, user and pw become login and password, and
  // sys.example:8080 stays as the address.
  TestSupport::ScopedEnvironment proxy("https_proxy", "http://user:pw@sys.example:8080");
  const auto unit = Resolve(Proxy(L"system"));
  EXPECT_EQ(L"system", unit->GetProperty("settings.mode"));
  EXPECT_EQ(L"sys.example:8080", unit->GetProperty("settings.address"));
  EXPECT_EQ(L"user", unit->GetProperty("settings.login"));
  EXPECT_EQ(L"pw", unit->GetProperty("settings.password"));
  EXPECT_EQ(L"1", unit->GetProperty("settings.useForInternalCommunications"));
}

TEST_F(ResolveHttpProxyOperationTest, NoProxyAnywhereGivesModeNone) {
  const auto unit = Resolve(Proxy(L"system"));
  EXPECT_EQ(L"none", unit->GetProperty("settings.mode"));
  EXPECT_EQ(L"", unit->GetProperty("settings.address"));
  EXPECT_EQ(L"", unit->GetProperty("settings.login"));
  EXPECT_EQ(L"", unit->GetProperty("settings.password"));
  // Address, login and password are blanked, but this setting is left alone, and the log line
  // reports the untouched value.
  EXPECT_EQ(L"keep", unit->GetProperty("settings.useForInternalCommunications"));
  EXPECT_EQ(std::vector<std::string>{"mode: 'none', use for internal communications: 'keep', address: ''."}, LogLines());
}

TEST_F(ResolveHttpProxyOperationTest, MissingPropertyOfAnExistingUnitFails) {
  // The unit is there but has no settings.mode. A missing unit means there is nothing to resolve
  // and is skipped, while an incomplete one is an error.
  auto spec = MakeSpecification({{{"id", L"httpProxy"}, {"settings.address", L""}}});
  OrvaInstaller::ResolveHttpProxyOperation operation(std::make_shared<FakeInstallerLogic>(spec));
  EXPECT_EQ(EnterpriseInstaller::kPropertyNotFoundCode, ExecuteForCode(operation));
}

}  // namespace
