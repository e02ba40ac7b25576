/*
 * Checks the generators that turn connection settings of specification units into MSI properties
 * for one package. Each test builds units from property lists, and for most generators sets on a
 * fake expert what is to happen to the component, then compares the complete generated list, order
 * included. The generators differ in which actions they react to: ESX only to installing, the web
 * server also to upgrading, while the management server and the service accounts also answer for a
 * component that is kept. The flag that ends each expected property is true for passwords and
 * false for everything else.
 */
#include <gtest/gtest.h>

#include "installer/domain/specification/specification_errors.h"
#include "installer/domain/text/installer_text.h"
#include "installer/operations/generators/esx_generator.h"
#include "installer/operations/generators/http_proxy_generator.h"
#include "installer/operations/generators/qms_generator.h"
#include "installer/operations/generators/web_server_generator.h"
#include "installer/operations/generators/win_service_generator.h"
#include "installer/operations/operations_test_support.h"
#include "core/installer/internal_error.h"

namespace {

using namespace EnterpriseInstaller;
using OperationsTest::FakeComponentExpert;
using OperationsTest::MakeSpecification;
using OperationsTest::Properties;

// Used both as the package of the units and as the argument of Generate; a unit contributes only
// when the two agree.
constexpr wchar_t kPackage[] = L"AgentForWindows.msi";

// Other tests change entries by position, so the order matters: selection.state has to stay at
// index 2.
Properties Proxy(const std::wstring& mode, const std::wstring& address, const std::wstring& login,
                 const std::wstring& password, const std::wstring& internal) {
  return {{"id", L"httpProxy"},          {"msi.package", kPackage},        {"selection.state", L"1"},
          {"settings.mode", mode},       {"settings.address", address},    {"settings.login", login},
          {"settings.password", password}, {"settings.useForInternalCommunications", internal}};
}

TEST(HttpProxyGenerator, Properties) {
  struct Case {
    const char* name;
    Properties unit;
    MsiProperties expected;
  };
  const MsiProperties disabled{{L"HTTP_PROXY_DISABLED", L"1", false}};
  // An address is split at the colon into host and port, and without a host the proxy counts as
  // disabled whatever else is set, as ':3128' with full credentials shows. A missing port is left
  // out, not replaced by a default. A password is dropped when there is no login. The last setting
  // is "1" only for the value "1"; 'true' gives "0".
  const Case cases[] = {
      {"mode none needs no other setting",
       {{"id", L"httpProxy"}, {"msi.package", kPackage}, {"selection.state", L"1"}, {"settings.mode", L"none"}},
       disabled},
      {"host, port and credentials",
       Proxy(L"custom", L"proxy.lan:3128", L"bob", L"sécret", L"1"),
       {{L"HTTP_PROXY_ADDRESS", L"proxy.lan", false},
        {L"HTTP_PROXY_PORT", L"3128", false},
        {L"HTTP_PROXY_LOGIN", L"bob", false},
        {L"HTTP_PROXY_PASSWORD_ENCODED", ToBase64(L"sécret"), true},
        {L"HTTP_PROXY_USE_FOR_INTERNAL_COMMUNICATIONS", L"1", false}}},
      {"host alone",
       Proxy(L"system", L"proxy.lan", L"", L"", L"true"),
       {{L"HTTP_PROXY_ADDRESS", L"proxy.lan", false}, {L"HTTP_PROXY_USE_FOR_INTERNAL_COMMUNICATIONS", L"0", false}}},
      {"password without login",
       Proxy(L"custom", L"proxy.lan:8080", L"", L"p", L"0"),
       {{L"HTTP_PROXY_ADDRESS", L"proxy.lan", false},
        {L"HTTP_PROXY_PORT", L"8080", false},
        {L"HTTP_PROXY_USE_FOR_INTERNAL_COMMUNICATIONS", L"0", false}}},
      {"empty host", Proxy(L"custom", L":3128", L"bob", L"p", L"1"), disabled},
      {"empty address", Proxy(L"system", L"", L"", L"", L"1"), disabled},
  };
  for (const Case& c : cases) {
    HttpProxyMsiPropertiesGenerator generator(MakeSpecification({c.unit}));
    EXPECT_EQ(generator.Generate(kPackage), c.expected) << c.name;
  }
}

TEST(HttpProxyGenerator, UnselectedOrOtherPackageGetsNothing) {
  Properties unit = Proxy(L"none", L"", L"", L"", L"");
  // Mode 'none' would give the disabled property, so an empty result can only come from the
  // package or, further down, from the selection.
  EXPECT_TRUE(HttpProxyMsiPropertiesGenerator(MakeSpecification({unit})).Generate(L"TrayMonitor.msi").empty());
  unit[2].second = L"0";
  EXPECT_TRUE(HttpProxyMsiPropertiesGenerator(MakeSpecification({unit})).Generate(kPackage).empty());
}

// The password is kept last so that a test can remove it with pop_back.
Properties Esx(const std::wstring& password) {
  return {{"id", L"esxAgent"},
          {"msi.package", kPackage},
          {"settings.esxServer.host", L"esx.lan"},
          {"settings.esxServer.user", L"root"},
          {"settings.esxServer.password", password}};
}

TEST(EsxGenerator, PropertiesWhileInstalling) {
  auto expert = std::make_shared<FakeComponentExpert>();
  expert->Set(L"esxAgent", OperationsTest::kInstalling);
  // The password goes out as it is, quote included, whereas the proxy and SQL passwords are Base64
  // encoded under names ending in _ENCODED.
  EXPECT_EQ(EsxMsiPropertiesGenerator(MakeSpecification({Esx(L"a\"b")}), expert).Generate(kPackage),
            (MsiProperties{{L"SET_ESX_SERVER", L"1", false},
                           {L"ESX_HOST", L"esx.lan", false},
                           {L"ESX_USER", L"root", false},
                           {L"ESX_PASSWORD", L"a\"b", true}}));
  // An empty password switches the whole group off: the flag becomes "0", and host and user are
  // left out although both are set.
  EXPECT_EQ(EsxMsiPropertiesGenerator(MakeSpecification({Esx(L"")}), expert).Generate(kPackage),
            (MsiProperties{{L"SET_ESX_SERVER", L"0", false}}));
  // The settings are complete in each round, so the empty result is due to the action alone.
  for (auto answer : {OperationsTest::kKeptInstalled, OperationsTest::kUpgrading, OperationsTest::kRemoving}) {
    expert->Set(L"esxAgent", answer);
    EXPECT_TRUE(EsxMsiPropertiesGenerator(MakeSpecification({Esx(L"p")}), expert).Generate(kPackage).empty());
  }
}

Properties Qms(const std::wstring& db, const std::wstring& auth) {
  return {{"id", L"managementServer"},       {"msi.package", kPackage},         {"settings.db", db},
          {"settings.db.driver", L"SQLNCLI"}, {"settings.db.instance", L"SRV\\SQL"}, {"settings.db.auth", auth},
          {"settings.zmqPort", L"7780"}};
}

TEST(QmsGenerator, DatabaseAndPort) {
  struct Case {
    const char* name;
    Properties unit;
    MsiProperties expected;
  };
  // The two database properties are reused by index in the cases below, since they come before any
  // credentials and the port comes last.
  const MsiProperties sql{{L"SQL_DRIVER", L"SQLNCLI", false}, {L"SQL_INSTANCE", L"SRV\\SQL", false}};
  const MsiProperties port{{L"ZMQ_PORT", L"7780", false}};
  // Driver and instance are set in every case but used only for 'mssql'; 'postgresql' gives just
  // the port. The credentials are split at the first colon, so 'sa:pa:ss' is user 'sa' with
  // password 'pa:ss'. Without a colon, as in 'sa' or 'service-account', no credentials are
  // generated and no error is raised.
  const Case cases[] = {
      {"postgresql", Qms(L"postgresql", L"sa:x"), port},
      {"service account", Qms(L"mssql", L"service-account"), {sql[0], sql[1], port[0]}},
      {"auth without colon", Qms(L"mssql", L"sa"), {sql[0], sql[1], port[0]}},
      {"user and password with a colon",
       Qms(L"mssql", L"sa:pa:ss"),
       {sql[0], sql[1], {L"SQL_USER_NAME", L"sa", false}, {L"SQL_PASSWORD_ENCODED", ToBase64(L"pa:ss"), true},
        port[0]}},
  };
  auto expert = std::make_shared<FakeComponentExpert>();
  // A component that is merely kept still gets its database and port properties, unlike the ESX
  // agent; only removal, tested at the end, silences this generator.
  expert->Set(L"managementServer", OperationsTest::kKeptInstalled);
  for (const Case& c : cases) {
    EXPECT_EQ(QmsMsiPropertiesGenerator(MakeSpecification({c.unit}), expert).Generate(kPackage), c.expected)
        << c.name;
  }
  expert->Set(L"managementServer", OperationsTest::kRemoving);
  EXPECT_TRUE(QmsMsiPropertiesGenerator(MakeSpecification({Qms(L"mssql", L"a:b")}), expert).Generate(kPackage).empty());
}

TEST(WebServerGenerator, PortOnlyWhenInstalledOrUpgraded) {
  auto spec = MakeSpecification(
      {{{"id", L"webServer"}, {"msi.package", kPackage}, {"settings.webServer.port", L"9877"}}});
  auto expert = std::make_shared<FakeComponentExpert>();
  // Each answer is paired with whether the port is wanted. The action is printed on failure, as
  // all four share one assertion.
  for (auto [answer, wanted] : {std::pair{OperationsTest::kInstalling, true}, {OperationsTest::kUpgrading, true},
                                {OperationsTest::kKeptInstalled, false}, {OperationsTest::kRemoving, false}}) {
    expert->Set(L"webServer", answer);
    const MsiProperties expected =
        wanted ? MsiProperties{{L"WEB_SERVER_PORT", L"9877", false}} : MsiProperties{};
    EXPECT_EQ(WebServerMsiPropertiesGenerator(spec, expert).Generate(kPackage), expected) << answer.action;
  }
}

// The msi.property entries hold the names of the MSI properties to set, so the generator takes
// both names and values from the unit. Login and password are filled in for every account kind,
// which shows that the kind alone decides whether they are used.
Properties Service(const std::wstring& id, const std::wstring& account, const std::wstring& passwordName) {
  return {{"id", id},
          {"msi.package", kPackage},
          {"settings.serviceUser.account", account},
          {"settings.serviceUser.login", L"DOMAIN\\svc"},
          {"settings.serviceUser.password", L"p\"w"},
          {"msi.property.useSystemAccount", L"USE_SYSTEM"},
          {"msi.property.createNewAccount", L"NEW_ACCOUNT"},
          {"msi.property.serviceUserName", L"SERVICE_USER"},
          {"msi.property.servicePassword", passwordName}};
}

TEST(WinServiceGenerator, AccountsUnitByUnit) {
  // Four units, one result list in their order: 'a' gives USE_SYSTEM, 'b' its login and password,
  // 'c' NEW_ACCOUNT. 'd' is being removed and adds nothing, although its account kind is the same
  // as that of 'a'.
  auto spec = MakeSpecification({Service(L"a", L"system", L"SERVICE_PASSWORD"),
                                 Service(L"b", L"custom", L"SERVICE_PASSWORD"),
                                 Service(L"c", L"new", L"SERVICE_PASSWORD"),
                                 Service(L"d", L"system", L"SERVICE_PASSWORD")});
  auto expert = std::make_shared<FakeComponentExpert>();
  expert->Set(L"a", OperationsTest::kKeptInstalled);
  expert->Set(L"b", OperationsTest::kInstalling);
  expert->Set(L"c", OperationsTest::kUpgrading);
  expert->Set(L"d", OperationsTest::kRemoving);
  EXPECT_EQ(WinServiceMsiPropertiesGenerator(spec, expert).Generate(kPackage),
            (MsiProperties{{L"USE_SYSTEM", L"1", false},
                           {L"SERVICE_USER", L"DOMAIN\\svc", false},
                           {L"SERVICE_PASSWORD", L"p\"w", true},
                           {L"NEW_ACCOUNT", L"1", false}}));
}

TEST(WinServiceGenerator, PropertyNameFromTheFilesMustBeAnIdentifier) {
  auto expert = std::make_shared<FakeComponentExpert>();
  expert->Set(L"b", OperationsTest::kInstalling);
  // The three names break the identifier rule in different ways: one has quotes, a space and an
  // equals sign, one is empty, and one starts with a digit. Each must raise an error and yield no
  // property list.
  for (const wchar_t* name : {L"PW\" EVIL=\"1", L"", L"1PASSWORD"}) {
    WinServiceMsiPropertiesGenerator generator(MakeSpecification({Service(L"b", L"custom", name)}), expert);
    try {
      generator.Generate(kPackage);
      ADD_FAILURE() << "no error";
    } catch (const Common::Error& error) {
      EXPECT_EQ(error.GetCode(), kInternalErrorCode);
    }
  }
}

TEST(ConnectionGenerators, MissingSettingRaises) {
  auto expert = std::make_shared<FakeComponentExpert>();
  expert->Set(L"esxAgent", OperationsTest::kInstalling);
  Properties esx = Esx(L"p");
  // Removes the password entry. Absent and empty are different cases: an empty password gives
  // SET_ESX_SERVER "0", while an absent one is an error that reaches the caller.
  esx.pop_back();
  try {
    EsxMsiPropertiesGenerator(MakeSpecification({esx}), expert).Generate(kPackage);
    FAIL() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), kPropertyNotFoundCode);
  }
}

}  // namespace
