// The typed views over the settings units: each reads and writes exactly the
// key texts the installation files and saved configurations use, keeps the
// unit's own errors for what is missing, and reads flags strictly.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "core/installer/internal_error.h"
#include "installer/domain/domain_test_support.h"
#include "installer/domain/settings/esx_server_unit_settings.h"
#include "installer/domain/settings/http_proxy_unit_settings.h"
#include "installer/domain/settings/installation_files_unit_settings.h"
#include "installer/domain/settings/intermediate_unit_settings.h"
#include "installer/domain/settings/product_unit_settings.h"
#include "installer/domain/settings/registration_unit_settings.h"
#include "installer/domain/settings/service_user_unit_settings.h"
#include "installer/domain/specification/specification_errors.h"
#include "installer/domain/units_test_support.h"

namespace {

using namespace EnterpriseInstaller;
using DomainTest::MakeSpecification;
using DomainTest::Raised;

using Given = const Specification&;

// Checks the settings views against bare specifications that hold one unit and the few keys a case
// needs. The short functions here build a view from a specification, and the tables pair a key
// text with the accessor that should use it, so one loop can test many accessors alike. Writes go
// through a view and are checked on the unit fetched again from the specification, which shows
// that a view stores nothing of its own. Keys with special rules, such as the thumbprint, the
// attempts number and the component lists, have their own tests.
InstallationFilesUnitSettings Files(Given s) { return InstallationFilesUnitSettings::Get(s); }
// Dereferences the result of Find without a check, so the specification must contain the unit. The
// same holds for the proxy, intermediate and ESX helpers; the product and installation files
// helpers use Get, which raises an error instead.
RegistrationUnitSettings Registration(Given s) { return *RegistrationUnitSettings::Find(s); }
HttpProxyUnitSettings Proxy(Given s) { return *HttpProxyUnitSettings::Find(s); }
ProductUnitSettings Product(Given s) { return ProductUnitSettings::Get(s); }
IntermediateUnitSettings Intermediate(Given s) { return *IntermediateUnitSettings::Find(s); }
EsxServerUnitSettings Esx(Given s) { return *EsxServerUnitSettings::Find(s); }
// Any component with a service account; the view does not care which.
ServiceUserUnitSettings ServiceUser(Given s) { return ServiceUserUnitSettings(s.Get(L"agentForWindows")); }

// One text setting: where it is stored and which accessors must reach it. The accessors take the
// specification, not a view, so settings classes of different types fit in one table.
struct TextKey {
  const wchar_t* unit;
  const char* key;
  // Builds a new view on each call, so a value cannot be carried over from an earlier one.
  std::function<std::wstring(Given)> read;
  std::function<void(Given, const std::wstring&)> write;  // empty: read only
};

// A row added here is covered by the reading, missing key and writing tests at once. Rows that
// share a key text, such as settings.mode of registration and of httpProxy, differ in the unit
// that holds it.
const TextKey kTextKeys[] = {
    {L"installationFiles", "settings.source", [](Given s) { return Files(s).Source(); }, {}},
    {L"installationFiles", "settings.cacheDirectory", [](Given s) { return Files(s).CacheDirectory(); },
     [](Given s, const std::wstring& v) { Files(s).SetCacheDirectory(v); }},
    {L"registration", "settings.mode", [](Given s) { return Registration(s).Mode(); },
     [](Given s, const std::wstring& v) { Registration(s).SetMode(v); }},
    {L"registration", "settings.address", [](Given s) { return Registration(s).Address(); },
     [](Given s, const std::wstring& v) { Registration(s).SetAddress(v); }},
    {L"registration", "settings.dcAddress", [](Given s) { return Registration(s).DcAddress(); },
     [](Given s, const std::wstring& v) { Registration(s).SetDcAddress(v); }},
    {L"registration", "settings.login", [](Given s) { return Registration(s).Login(); },
     [](Given s, const std::wstring& v) { Registration(s).SetLogin(v); }},
    {L"registration", "settings.password", [](Given s) { return Registration(s).Password(); },
     [](Given s, const std::wstring& v) { Registration(s).SetPassword(v); }},
    {L"registration", "settings.accessToken", [](Given s) { return Registration(s).AccessToken(); }, {}},
    {L"registration", "settings.regToken", [](Given s) { return Registration(s).RegToken(); },
     [](Given s, const std::wstring& v) { Registration(s).SetRegToken(v); }},
    {L"registration", "settings.tenant", [](Given s) { return Registration(s).Tenant(); }, {}},
    {L"registration", "settings.transport", [](Given s) { return Registration(s).Transport(); }, {}},
    {L"registration", "settings.transport.pinnedPublicKey",
     [](Given s) { return Registration(s).TransportPinnedPublicKey(); }, {}},
    {L"registration", "settings.deploymentTag", [](Given s) { return Registration(s).DeploymentTag(); }, {}},
    {L"registration", "settings.script", [](Given s) { return Registration(s).Script(); }, {}},
    {L"registration", "settings.scriptParams", [](Given s) { return Registration(s).ScriptParams(); }, {}},
    {L"registration", "settings.scriptBinary", [](Given s) { return Registration(s).ScriptBinary(); }, {}},
    {L"httpProxy", "settings.mode", [](Given s) { return Proxy(s).Mode(); },
     [](Given s, const std::wstring& v) { Proxy(s).SetMode(v); }},
    {L"httpProxy", "settings.address", [](Given s) { return Proxy(s).Address(); },
     [](Given s, const std::wstring& v) { Proxy(s).SetAddress(v); }},
    {L"httpProxy", "settings.login", [](Given s) { return Proxy(s).Login(); },
     [](Given s, const std::wstring& v) { Proxy(s).SetLogin(v); }},
    {L"httpProxy", "settings.password", [](Given s) { return Proxy(s).Password(); },
     [](Given s, const std::wstring& v) { Proxy(s).SetPassword(v); }},
    {L"httpProxy", "settings.useForInternalCommunications",
     [](Given s) { return Proxy(s).UseForInternalCommunicationsText(); }, {}},
    {L"product", "settings.language", [](Given s) { return Product(s).Language(); },
     [](Given s, const std::wstring& v) { Product(s).SetLanguage(v); }},
    {L"product", "settings.targetDir", [](Given s) { return Product(s).TargetDir(); },
     [](Given s, const std::wstring& v) { Product(s).SetTargetDir(v); }},
    {L"product", "settings.antiTamperPassword", [](Given s) { return Product(s).AntiTamperPassword(); },
     [](Given s, const std::wstring& v) { Product(s).SetAntiTamperPassword(v); }},
    {L"intermediateSettings", "wmiServiceState", [](Given s) { return Intermediate(s).WmiServiceState(); },
     [](Given s, const std::wstring& v) { Intermediate(s).SetWmiServiceState(v); }},
    {L"agentForEsx", "settings.esxServer.host", [](Given s) { return Esx(s).Host(); }, {}},
    {L"agentForEsx", "settings.esxServer.user", [](Given s) { return Esx(s).User(); }, {}},
    {L"agentForEsx", "settings.esxServer.password", [](Given s) { return Esx(s).Password(); }, {}},
    {L"agentForWindows", "settings.serviceUser.account", [](Given s) { return ServiceUser(s).Account(); },
     [](Given s, const std::wstring& v) { ServiceUser(s).SetAccount(v); }},
    {L"agentForWindows", "settings.serviceUser.login", [](Given s) { return ServiceUser(s).Login(); },
     [](Given s, const std::wstring& v) { ServiceUser(s).SetLogin(v); }},
    {L"agentForWindows", "settings.serviceUser.password", [](Given s) { return ServiceUser(s).Password(); },
     [](Given s, const std::wstring& v) { ServiceUser(s).SetPassword(v); }},
};

// The unit holds nothing but its id and the key under test. An accessor bound to a different key
// would therefore raise an error instead of returning the expected text.
TEST(UnitSettings, EachTextIsReadFromItsOwnKey) {
  for (const TextKey& c : kTextKeys) {
    SCOPED_TRACE(c.key);
    const auto specification = MakeSpecification({{{"id", c.unit}, {c.key, L"given value"}}});
    EXPECT_EQ(L"given value", c.read(*specification));
  }
}

// Views can be built over incomplete units; the error comes when the missing value is read. Its
// text must contain the key, so that a reader of the message learns which setting is absent.
TEST(UnitSettings, AMissingKeyRaisesTheUnitsErrorWithItsName) {
  for (const TextKey& c : kTextKeys) {
    SCOPED_TRACE(c.key);
    // A neighbouring key of the same unit must not stand in for the missing one.
    const auto specification = MakeSpecification({{{"id", c.unit}, {"settings.other", L"x"}}});
    // The read runs inside the lambda so that Raised can catch the error and hand it back for both
    // checks.
    const Common::Error error = Raised([&] { c.read(*specification); });
    EXPECT_EQ(kPropertyNotFoundCode, error.GetCode());
    EXPECT_NE(std::wstring::npos, error.GetText().find(Common::Utf8ToWString(c.key)));
  }
}

// Starts from a unit with an id alone, so a writer has to create its property and not just replace
// one.
TEST(UnitSettings, EachWriterSetsItsOwnKeyAndIsSeenByOtherHolders) {
  for (const TextKey& c : kTextKeys) {
    // An empty std::function converts to false. Calling it would throw, so rows without a writer
    // are passed over.
    if (!c.write) continue;
    SCOPED_TRACE(c.key);
    const auto specification = MakeSpecification({{{"id", c.unit}}});
    c.write(*specification, L"written");
    // Read from the unit by key, not through the view's getter: a getter and a setter sharing the
    // same wrong key would otherwise agree with each other.
    EXPECT_EQ(L"written", specification->Get(c.unit)->GetProperty(c.key));
    // Two names means id plus the written key. A third would show that the writer also touched
    // something else.
    EXPECT_EQ(2u, specification->Get(c.unit)->GetPropertyNames().size()) << "the id and the written key only";
  }
}

// The three arguments have the same type, so distinct values are used to expose a swapped pair,
// for example user stored as password.
TEST(EsxServerUnitSettings, SetServerWritesTheThreeKeys) {
  const auto specification = MakeSpecification({{{"id", L"agentForEsx"}}});
  Esx(*specification).SetServer(L"vc.example", L"root", L"secret");
  const auto unit = specification->Get(L"agentForEsx");
  EXPECT_EQ(L"vc.example", unit->GetProperty("settings.esxServer.host"));
  EXPECT_EQ(L"root", unit->GetProperty("settings.esxServer.user"));
  EXPECT_EQ(L"secret", unit->GetProperty("settings.esxServer.password"));
}

// Optional; a pin without its host, or with it empty, holds for any host.
TEST(EsxServerUnitSettings, ThePinnedThumbprintHoldsForItsHostOrAnyWithoutOne) {
  // Each case is asked for two hosts, vc.example and esx.example, and gives the thumbprint
  // expected for either. An empty expectation means that no pin applies, which is an ordinary
  // answer and not an error.
  const struct {
    const char* name;
    // Properties besides the id, which the loop puts in front.
    DomainTest::Properties unit;
    const wchar_t* forPinnedHost;
    const wchar_t* forOtherHost;
  } cases[] = {
      {"no pin", {{"settings.esxServer.host", L"vc.example"}}, L"", L""},
      {"a pin for any host", {{"settings.esxServer.thumbprint", L"AB:CD"}}, L"AB:CD", L"AB:CD"},
      {"a pin with an empty host",
       {{"settings.esxServer.thumbprint", L"AB:CD"}, {"settings.esxServer.thumbprintHost", L""}},
       L"AB:CD",
       L"AB:CD"},
      {"a pin for one host",
       {{"settings.esxServer.thumbprint", L"AB:CD"}, {"settings.esxServer.thumbprintHost", L"vc.example"}},
       L"AB:CD",
       L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DomainTest::Properties unit{{"id", L"agentForEsx"}};
    unit.insert(unit.end(), c.unit.begin(), c.unit.end());
    const auto specification = MakeSpecification({unit});
    // With the pin AB:CD bound to vc.example, this host gets AB:CD and esx.example gets an empty
    // text. Without a bound host both get AB:CD.
    EXPECT_EQ(c.forPinnedHost, Esx(*specification).ThumbprintFor(L"vc.example"));
    EXPECT_EQ(c.forOtherHost, Esx(*specification).ThumbprintFor(L"esx.example"));
  }
}

// The unit starts with a pin that has no host and so holds for any. Setting a new one must replace
// the thumbprint and also add the host; otherwise AB:CD would apply to other servers too.
TEST(EsxServerUnitSettings, SetThumbprintPinsItForTheHost) {
  const auto specification = MakeSpecification({{{"id", L"agentForEsx"}, {"settings.esxServer.thumbprint", L"OLD"}}});
  Esx(*specification).SetThumbprint(L"AB:CD", L"vc.example");
  const auto unit = specification->Get(L"agentForEsx");
  EXPECT_EQ(L"AB:CD", unit->GetProperty("settings.esxServer.thumbprint"));
  EXPECT_EQ(L"vc.example", unit->GetProperty("settings.esxServer.thumbprintHost"));
}

// One yes or no setting, read through its typed accessor. As with TextKey, the accessor builds its
// view from the specification.
struct FlagKey {
  const wchar_t* unit;
  const char* key;
  std::function<bool(Given)> read;
  bool missingReadsFalse;  // else a missing key raises the unit's error
};

// The last column is part of the contract of a setting: true for those that may be left out and
// then count as off, false for those that must be present. settings.useForInternalCommunications
// is also in kTextKeys, because the proxy view offers it both as raw text and as a flag.
const FlagKey kFlagKeys[] = {
    {L"installationFiles", "settings.skipFileTrustVerification",
     [](Given s) { return Files(s).SkipsFileTrustVerification(); }, false},
    {L"installationFiles", "settings.skipHttpsCertVerification",
     [](Given s) { return Files(s).SkipsHttpsCertVerification(); }, true},
    {L"httpProxy", "settings.useForInternalCommunications",
     [](Given s) { return Proxy(s).IsUsedForInternalCommunications(); }, false},
    {L"product", "settings.whiteLabeling", [](Given s) { return Product(s).IsWhiteLabeled(); }, false},
    {L"product", "settings.deleteAllSettings", [](Given s) { return Product(s).DeletesAllSettings(); }, true},
    {L"intermediateSettings", "internetConnection", [](Given s) { return Intermediate(s).HasInternetConnection(); },
     false},
    {L"intermediateSettings", "continue", [](Given s) { return Intermediate(s).Continues(); }, true},
    {L"agentForWindows", "settings.serviceUser.passwordRequired",
     [](Given s) { return ServiceUser(s).IsPasswordRequired(); }, true},
    {L"agentForWindows", "settings.serviceUser.administratorIsPrefered",
     [](Given s) { return ServiceUser(s).IsAdministratorPreferred(); }, false},
};

// Runs each flag against each text. Neither trimming nor number parsing takes place: "1 " and " 1"
// are false because of the blank, and "01" is false although its numeric value is one. An empty
// value is present and reads false, even for flags whose absence is an error.
TEST(UnitSettings, OnlyTheExactTextOneIsTrue) {
  const struct {
    const wchar_t* value;
    bool on;
  } values[] = {{L"1", true}, {L"0", false}, {L"", false}, {L"true", false}, {L"1 ", false}, {L" 1", false},
                {L"01", false}};
  for (const FlagKey& c : kFlagKeys) {
    for (const auto& v : values) {
      // The quotes make the blanks in values such as "1 " visible in a failure message.
      SCOPED_TRACE(std::string(c.key) + " = '" + Common::WideToUtf8String(v.value) + "'");
      const auto specification = MakeSpecification({{{"id", c.unit}, {c.key, v.value}}});
      EXPECT_EQ(v.on, c.read(*specification));
    }
  }
}

// Complements the test of present values: here the key does not exist at all, and the row decides
// between a plain false and the property error.
TEST(UnitSettings, AMissingFlagIsFalseOrTheUnitsErrorAsDeclared) {
  for (const FlagKey& c : kFlagKeys) {
    SCOPED_TRACE(c.key);
    const auto specification = MakeSpecification({{{"id", c.unit}}});
    if (c.missingReadsFalse) {
      EXPECT_FALSE(c.read(*specification));
    } else {
      EXPECT_EQ(kPropertyNotFoundCode, Raised([&] { c.read(*specification); }).GetCode());
    }
  }
}

// The texts must be exactly "1" and "0", since the readers accept nothing but "1" as true.
TEST(UnitSettings, FlagWritersWriteOneOrZero) {
  const struct {
    const wchar_t* unit;
    const char* key;
    std::function<void(Given, bool)> write;
  } cases[] = {
      {L"httpProxy", "settings.useForInternalCommunications",
       [](Given s, bool on) { Proxy(s).SetUsedForInternalCommunications(on); }},
      {L"product", "settings.whiteLabeling", [](Given s, bool on) { Product(s).SetWhiteLabeled(on); }},
      {L"intermediateSettings", "internetConnection",
       [](Given s, bool on) { Intermediate(s).SetInternetConnection(on); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const auto specification = MakeSpecification({{{"id", c.unit}}});
    c.write(*specification, true);
    EXPECT_EQ(L"1", specification->Get(c.unit)->GetProperty(c.key));
    // Written over the "1" of the previous step, so switching off has to store "0" explicitly and
    // may not leave the old value or remove the key.
    c.write(*specification, false);
    EXPECT_EQ(L"0", specification->Get(c.unit)->GetProperty(c.key));
  }
}

// Reading stops at the first character that is not a digit, so "12x" gives 12, while "x", "-1" and
// " 5" have no leading digit and give 0. 4294967295 is the largest 32-bit unsigned value;
// 4294967296 would wrap round to 0, but is held at that maximum, as is a number too long for 64
// bits.
TEST(InstallationFilesUnitSettings, AttemptsNumberReadsLeadingDigitsAndSaturates) {
  const struct {
    const wchar_t* text;
    std::uint32_t attempts;
  } cases[] = {{L"3", 3},
               {L"0", 0},
               {L"", 0},
               {L"x", 0},
               {L"-1", 0},
               {L" 5", 0},
               {L"12x", 12},
               {L"4294967295", 4294967295u},
               {L"4294967296", 4294967295u},
               {L"99999999999999999999999", 4294967295u}};
  for (const auto& c : cases) {
    SCOPED_TRACE(Common::WideToUtf8String(c.text));
    const auto specification =
        MakeSpecification({{{"id", L"installationFiles"}, {"settings.attemptsNumber", c.text}}});
    EXPECT_EQ(c.attempts, Files(*specification).AttemptsNumber());
  }
  // An absent key is not the same as an empty text: the empty text reads as 0, the absent key
  // raises the property error.
  const auto missing = MakeSpecification({{{"id", L"installationFiles"}}});
  EXPECT_EQ(kPropertyNotFoundCode, Raised([&] { Files(*missing).AttemptsNumber(); }).GetCode());
}

// Only the exact lower-case "none" switches the proxy off. An empty mode and "None" both count as
// enabled, so a misspelt mode does not disable it.
TEST(HttpProxyUnitSettings, EveryModeButNoneEnablesTheProxy) {
  const struct {
    const wchar_t* mode;
    bool enabled;
  } cases[] = {{L"none", false}, {L"system", true}, {L"custom", true}, {L"", true}, {L"None", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(Common::WideToUtf8String(c.mode));
    const auto specification = MakeSpecification({{{"id", L"httpProxy"}, {"settings.mode", c.mode}}});
    EXPECT_EQ(c.enabled, Proxy(*specification).IsEnabled());
  }
}

// These two keys are optional, unlike the texts in kTextKeys, and so cannot be rows there: absence
// gives an empty text instead of an error. A present list comes back as it was written, "a,b"
// unsplit.
TEST(IntermediateUnitSettings, MissingComponentListsAreEmpty) {
  const auto none = MakeSpecification({{{"id", L"intermediateSettings"}}});
  EXPECT_EQ(L"", Intermediate(*none).ComponentsToAdd());
  EXPECT_EQ(L"", Intermediate(*none).ComponentsToRemove());
  const auto given = MakeSpecification(
      {{{"id", L"intermediateSettings"}, {"components.add", L"a,b"}, {"components.remove", L"c"}}});
  EXPECT_EQ(L"a,b", Intermediate(*given).ComponentsToAdd());
  EXPECT_EQ(L"c", Intermediate(*given).ComponentsToRemove());
}

// Find is for units that may be absent and gives a result that tests false; Get is for units the
// caller requires. The specification holds an unrelated unit, so the lookup must go by id and not
// take whatever is there.
TEST(UnitSettings, FindGivesNothingAndGetRaisesWithoutTheUnit) {
  const auto empty = MakeSpecification({{{"id", L"agentCore"}}});
  EXPECT_FALSE(RegistrationUnitSettings::Find(*empty));
  EXPECT_FALSE(HttpProxyUnitSettings::Find(*empty));
  EXPECT_FALSE(IntermediateUnitSettings::Find(*empty));
  EXPECT_FALSE(EsxServerUnitSettings::Find(*empty));
  EXPECT_FALSE(ProductUnitSettings::Find(*empty));
  EXPECT_FALSE(InstallationFilesUnitSettings::Find(*empty));
  const Common::Error product = Raised([&] { ProductUnitSettings::Get(*empty); });
  EXPECT_EQ(kUnitNotFoundCode, product.GetCode());
  // The quoted id in the message tells which required unit was absent.
  EXPECT_NE(std::wstring::npos, product.GetText().find(L"'product'"));
  const Common::Error files = Raised([&] { InstallationFilesUnitSettings::Get(*empty); });
  EXPECT_EQ(kUnitNotFoundCode, files.GetCode());
  EXPECT_NE(std::wstring::npos, files.GetText().find(L"'installationFiles'"));
}

// The constructor itself refuses null, before any getter runs. The code differs from that of an
// absent unit: null is a caller's mistake, not a gap in the specification.
TEST(UnitSettings, ANullUnitIsAnInternalError) {
  EXPECT_EQ(kInternalErrorCode, Raised([] { (void)ServiceUserUnitSettings(nullptr); }).GetCode());
  EXPECT_EQ(kInternalErrorCode, Raised([] { (void)HttpProxyUnitSettings(nullptr); }).GetCode());
}

}  // namespace
