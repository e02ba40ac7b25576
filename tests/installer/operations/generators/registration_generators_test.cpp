/*
 * Checks how registration settings become MSI properties, both for registration with credentials
 * or a token and for registration through a script. Each specification holds the agent component,
 * which is marked as the one that registers, and a unit with the id registration that carries the
 * settings. Tables vary that unit and compare the whole property list, so an unexpected extra
 * property fails as well as a missing one. Further tests change the package, the selection of the
 * component or the presence of a setting, to show when the result is empty and when an error is
 * raised.
 */
#include <gtest/gtest.h>

#include "installer/domain/text/installer_text.h"
#include "installer/operations/generators/registration_generator.h"
#include "installer/operations/generators/script_registration_generator.h"
#include "installer/operations/operations_test_support.h"
#include "installer/domain/specification/specification_errors.h"

namespace {

using namespace EnterpriseInstaller;
using OperationsTest::MakeSpecification;
using OperationsTest::Properties;

constexpr wchar_t kPackage[] = L"AgentCore.msi";

// The four settings every by-credentials and by-token registration reads.
Properties Registration(const std::wstring& mode, Properties more) {
  // The login, password and tokens are present but empty. Empty means not given, while leaving a
  // setting out can raise an error, as MissingSettingRaises shows.
  Properties unit{{"id", L"registration"},           {"settings.mode", mode},
                  {"settings.address", L"192.0.2.10:443"}, {"settings.dcAddress", L"dc.example:443"},
                  {"settings.login", L""},              {"settings.password", L""},
                  {"settings.accessToken", L""},        {"settings.regToken", L""}};
  // Each entry of more replaces the default of the same name or is appended. For example,
  // settings.regToken replaces the empty default, while settings.tenant is added at the end. A
  // name given twice keeps its last value.
  for (auto& [name, value] : more) {
    bool replaced = false;
    for (auto& [existing, old] : unit) {
      if (existing == name) old = value, replaced = true;
    }
    if (!replaced) unit.emplace_back(name, value);
  }
  return unit;
}

// The agent component that registers, selected or not, and the unit.
SpecificationPtr Spec(const Properties& registration, const std::wstring& selected = L"1") {
  // The registration mark ties the settings to kPackage, so only this package can receive them.
  // Passing 0 as selected gives the same component deselected.
  return MakeSpecification({{{"id", L"agentCore"},
                             {"msi.package", kPackage},
                             {"registration", L"1"},
                             {"selection.state", selected}},
                            registration});
}

struct Case {
  const char* name;
  Properties registration;
  MsiProperties expected;
};

TEST(RegistrationGenerator, PropertiesByMode) {
  // The password has non-ASCII letters and a quote, and it goes out in Base64 under its own
  // property name. The expected text comes from ToBase64 itself, so the case checks that the
  // encoding is applied, not how it works.
  const std::wstring encoded = ToBase64(L"Pässwörd\"1");
  // An access token replaces login and password altogether. Without credentials a remote host gets
  // only its address, and the tenant is dropped; localhost:9877 keeps the options and adds
  // REGISTRATION_REQUIRED. Empty options differ: an empty tenant, deployment tag or list of
  // alternative addresses is left out, but an empty pinned key is still written, because the
  // transport asks for it. An unknown transport adds no property and raises no error.
  const Case cases[] = {
      {"device flow", Registration(L"device-flow", {{"settings.regToken", L"t"}}), {}},
      {"skip", Registration(L"skip", {{"settings.regToken", L"t"}}), {}},
      {"script", Registration(L"script", {{"settings.regToken", L"t"}}), {}},
      {"mode in capitals", Registration(L"BY-TOKEN", {{"settings.regToken", L"t"}}), {}},
      {"empty address", Registration(L"by-credentials", {{"settings.address", L""}, {"settings.login", L"u"}}), {}},
      {"by token without token", Registration(L"by-token", {}), {{L"REGISTRATION_ADDRESS", L"dc.example:443", false}}},
      {"by token",
       Registration(L"by-token", {{"settings.regToken", L"REG-1"}}),
       {{L"REGISTRATION_ADDRESS", L"dc.example:443", false}, {L"REGISTRATION_TOKEN", L"REG-1", true}}},
      {"by credentials",
       Registration(L"by-credentials", {{"settings.login", L"user"}, {"settings.password", L"Pässwörd\"1"}}),
       {{L"REGISTRATION_ADDRESS", L"192.0.2.10:443", false},
        {L"REGISTRATION_LOGIN", L"user", false},
        {L"REGISTRATION_PASSWORD_ENCODED", encoded, true}}},
      {"access token wins over the login",
       Registration(L"by-credentials",
                    {{"settings.login", L"user"}, {"settings.password", L"p"}, {"settings.accessToken", L"AT"}}),
       {{L"REGISTRATION_ADDRESS", L"192.0.2.10:443", false}, {L"REGISTRATION_TOKEN", L"AT", true}}},
      {"no credentials, remote host",
       Registration(L"by-credentials", {{"settings.tenant", L"t1"}}),
       {{L"REGISTRATION_ADDRESS", L"192.0.2.10:443", false}}},
      {"no credentials, local host with options",
       Registration(L"by-credentials", {{"settings.address", L"localhost:9877"},
                                        {"settings.tenant", L"t1"},
                                        {"settings.alternativeAddresses", L""},
                                        {"settings.transport", L"https-pinned-public-key"},
                                        {"settings.transport.pinnedPublicKey", L""},
                                        {"settings.deploymentTag", L"tag"}}),
       {{L"REGISTRATION_ADDRESS", L"localhost:9877", false},
        {L"REGISTRATION_TENANT", L"t1", false},
        {L"REGISTRATION_REQUIRED", L"1", false},
        {L"REGISTRATION_PINNED_PUBLIC_KEY", L"", false},
        {L"REGISTRATION_DEPLOYMENT_TAG", L"tag", false}}},
      {"transports and empty options",
       Registration(L"by-token", {{"settings.regToken", L"R"},
                                  {"settings.tenant", L""},
                                  {"settings.deploymentTag", L""},
                                  {"settings.transport", L"https-ca-system"}}),
       {{L"REGISTRATION_ADDRESS", L"dc.example:443", false},
        {L"REGISTRATION_TOKEN", L"R", true},
        {L"REGISTRATION_CA_SYSTEM", L"1", false}}},
      {"ca bundle",
       Registration(L"by-token", {{"settings.regToken", L"R"}, {"settings.transport", L"https-ca-bundle"}}),
       {{L"REGISTRATION_ADDRESS", L"dc.example:443", false},
        {L"REGISTRATION_TOKEN", L"R", true},
        {L"REGISTRATION_CA_BUNDLE", L"1", false}}},
      {"unknown transport",
       Registration(L"by-token", {{"settings.regToken", L"R"}, {"settings.transport", L"https"}}),
       {{L"REGISTRATION_ADDRESS", L"dc.example:443", false}, {L"REGISTRATION_TOKEN", L"R", true}}},
  };
  for (const Case& c : cases) {
    RegistrationMsiPropertiesGenerator generator(Spec(c.registration));
    EXPECT_EQ(generator.Generate(kPackage), c.expected) << c.name;
  }
}

TEST(RegistrationGenerator, OtherOrDeselectedPackageGetsNothing) {
  // This unit yields properties in the table above, so the empty results can only come from the
  // other package name and from the deselected component.
  const Properties unit = Registration(L"by-token", {{"settings.regToken", L"R"}});
  EXPECT_TRUE(RegistrationMsiPropertiesGenerator(Spec(unit)).Generate(L"TrayMonitor.msi").empty());
  EXPECT_TRUE(RegistrationMsiPropertiesGenerator(Spec(unit, L"0")).Generate(kPackage).empty());
  // The script generator follows the same rule of selection: all of its settings are present, but
  // the component that registers is deselected.
  const Properties script{{"id", L"registration"},
                          {"settings.mode", L"script"},
                          {"settings.script", L"C:\\s\\reg.cmd"},
                          {"settings.scriptParams", L""},
                          {"settings.scriptBinary", L"RegScript"}};
  EXPECT_TRUE(ScriptRegistrationMsiPropertiesGenerator(Spec(script, L"0")).Generate(kPackage).empty());
}

TEST(RegistrationGenerator, MissingSettingRaises) {
  // The mode and address are there, but settings.regToken is left out. The table has the
  // counterpart, where the token is present but empty and the address alone is written without an
  // error.
  const Properties unit{{"id", L"registration"}, {"settings.mode", L"by-token"}, {"settings.dcAddress", L"dc:1"}};
  RegistrationMsiPropertiesGenerator generator(Spec(unit));
  try {
    generator.Generate(kPackage);
    FAIL() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), kPropertyNotFoundCode);
  }
}

TEST(ScriptRegistrationGenerator, ScriptProperties) {
  struct ScriptCase {
    const char* name;
    Properties unit;
    MsiProperties expected;
  };
  // The variants below change entries by position: 1 is the mode, 2 the script path and 3 the
  // parameters. Keep this order when adding a setting. The path ends in a backslash on purpose,
  // and the file name must still come out as register.cmd.
  const Properties full{{"id", L"registration"},
                        {"settings.mode", L"script"},
                        {"settings.script", L"C:\\scripts\\register.cmd\\"},
                        {"settings.scriptParams", L"-q \"x\""},
                        {"settings.scriptBinary", L"RegScript"}};
  Properties noParams = full;
  // Removes the parameters entry completely. One missing script setting suppresses all three
  // properties instead of raising an error.
  noParams.erase(noParams.begin() + 3);
  Properties emptyScript = full;
  emptyScript[2].second = L"";
  Properties byToken = full;
  // The script settings stay complete, so only the mode keeps the generator from writing them.
  byToken[1].second = L"by-token";
  // The quotes in the parameters must arrive unescaped, as they do for the other values.
  const ScriptCase cases[] = {
      {"script",
       full,
       {{L"POST_INSTALL_SCRIPT_BINARY", L"RegScript", false},
        {L"POST_INSTALL_SCRIPT_FILE_NAME", L"register.cmd", false},
        {L"POST_INSTALL_SCRIPT_PARAMS", L"-q \"x\"", false}}},
      {"a script setting missing", noParams, {}},
      {"empty script path", emptyScript, {}},
      {"other mode", byToken, {}},
  };
  for (const ScriptCase& c : cases) {
    ScriptRegistrationMsiPropertiesGenerator generator(Spec(c.unit));
    EXPECT_EQ(generator.Generate(kPackage), c.expected) << c.name;
  }
}

}  // namespace
