/*
 * Checks how SettingsOptionsProvider turns the units of a specification into option descriptors
 * and how those behave in an options processor. A unit with options.group declares one option for
 * each property ending in ".description"; the "options." fields apply to the whole unit and the
 * fields with the option's name as prefix to that option alone. The first tests look at
 * descriptors directly, using small records, and the last ones put the sample schema through a
 * processor to check help, ordering and token matching.
 */
#include "app/settings_options/settings_options_provider.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/command_line/command_line_errors.h"
#include "app/command_line/options_processor.h"
#include "core/error/error.h"
#include "core/strings/text_conversion.h"
#include "app/options_test_support.h"

namespace OrvaInstaller {
namespace {

std::vector<OptionDescriptor> Declared(const std::string& records) {
  std::vector<OptionDescriptor> options;
  // The provider is a temporary that is gone before the descriptors are used, so their text
  // functions must not depend on it staying alive.
  SettingsOptionsProvider(AppTest::SpecificationFromRecords(records)).GetOptions(options);
  return options;
}

std::vector<std::string> Names(const std::vector<OptionDescriptor>& options) {
  std::vector<std::string> names;
  for (const auto& option : options) names.push_back(option.name);
  return names;
}

TEST(SettingsOptionsProviderTest, FillsEveryFieldFromTheUnitAndTheOption) {
  const auto options = Declared(
      R"(<record><field name="id" value="u"/><field name="options.group" value="7"/>
         <field name="options.groupDescription" value="Web"/><field name="options.check" value="WEB_SERVER_PORT"/>
         <field name="web-server-port.description" value="Port of the console."/>
         <field name="web-server-port.valueDescription" value="&lt;port&gt;"/>
         <field name="web-server-port.property" value="webConsole.settings.port"/>
         <field name="web-server-port.hidden" value="1"/>
         <field name="open.description" value="Opens it."/><field name="open.valueType" value="none"/></record>)");
  // Stops the test if the list differs, since the lines below index into it. The record has
  // web-server-port first, but the options come out in the order of the property names, so "open"
  // leads.
  ASSERT_EQ(Names(options), (std::vector<std::string>{"open", "web-server-port"}));
  const OptionDescriptor& port = options[1];
  EXPECT_EQ(port.description(), L"Port of the console.");
  // With no valueType an option takes a value. Only "none" turns that off, as for "open" below.
  EXPECT_EQ(port.takesValue, 1);
  EXPECT_EQ(port.valueDescription(), L"<port>");
  EXPECT_EQ(port.groupKey, "7");
  EXPECT_EQ(port.groupDescription(), L"Web");
  EXPECT_EQ(port.settingsKey, "webConsole.settings.port");
  EXPECT_EQ(port.checkName, "WEB_SERVER_PORT");
  EXPECT_TRUE(port.hidden);
  const OptionDescriptor& open = options[0];
  EXPECT_EQ(open.takesValue, 0);
  EXPECT_EQ(open.valueDescription(), L"");
  EXPECT_EQ(open.settingsKey, "");
  // The check name is set on the unit, so both options carry it, while "hidden" was set on
  // web-server-port alone.
  EXPECT_EQ(open.checkName, "WEB_SERVER_PORT");
  EXPECT_FALSE(open.hidden);
}

TEST(SettingsOptionsProviderTest, OnlyExactValuesAndSuffixesCount) {
  const auto options = Declared(
      R"(<record><field name="id" value="u"/><field name="options.group" value="g"/>
         <field name="options.hidden" value="true"/>
         <field name="a.description" value="A"/><field name="a.valueType" value="None"/><field name="a.hidden" value="yes"/>
         <field name="b.Description" value="B"/>
         <field name="c.d.description" value="C"/><field name="c.d.hidden" value="1"/></record>
       <record><field name="id" value="v"/><field name="options.group" value="h"/><field name="options.hidden" value="1"/>
         <field name="e.description" value="E"/></record>)");
  // "b" is absent because "b.Description" has a capital letter and the suffix is matched exactly.
  // From "c.d.description" only the suffix is removed, so a name may itself contain a dot.
  ASSERT_EQ(Names(options), (std::vector<std::string>{"a", "c.d", "e"}));
  // "None" is not "none", so the option still takes a value.
  EXPECT_EQ(options[0].takesValue, 1);
  // Neither "yes" on the option nor "true" on its unit hides it; "1" is the value that counts.
  EXPECT_FALSE(options[0].hidden);
  EXPECT_EQ(options[0].groupDescription(), L"g");  // no groupDescription: the key
  EXPECT_EQ(options[0].checkName, "");
  EXPECT_TRUE(options[1].hidden);
  EXPECT_TRUE(options[2].hidden);  // the unit hides all
}

TEST(SettingsOptionsProviderTest, UnitsWithoutDescriptionsOrGroupDeclareNothingAndEarlierOptionsStay) {
  // Starts with one descriptor already in the list, to show that GetOptions adds to the list and
  // does not clear it.
  std::vector<OptionDescriptor> options(1);
  options[0].name = "kept";
  // Unit "u" has a group but no option: "options.groupDescription" does not end in ".description".
  // Unit "v" has a description but no options.group, so "x" is not declared either.
  SettingsOptionsProvider(AppTest::SpecificationFromRecords(
                              R"(<record><field name="id" value="u"/><field name="options.group" value="g"/>
                                   <field name="options.groupDescription" value="G"/></record>
                                 <record><field name="id" value="v"/><field name="x.description" value="X"/></record>)"))
      .GetOptions(options);
  EXPECT_EQ(Names(options), std::vector<std::string>{"kept"});
}

TEST(SettingsOptionsProviderTest, TextsAreCopiesTakenWhenDeclared) {
  const auto specification = AppTest::SpecificationFromRecords(
      R"(<record><field name="id" value="u"/><field name="options.group" value="g"/><field name="a.description" value="old"/></record>)");
  std::vector<OptionDescriptor> options;
  SettingsOptionsProvider(specification).GetOptions(options);
  // Changes the property after the option was declared. A description that read the unit when
  // called would now return "new".
  specification->Get(L"u")->SetProperty("a.description", L"new");
  EXPECT_EQ(options.at(0).description(), L"old");
}

// boost would read "a,b" as long name "a" with short name "b", and a name
// with "=" could never be written.
TEST(SettingsOptionsProviderTest, RefusesNamesTheParserCannotTake) {
  // The empty name comes from a property called just ".description", and the last one holds a tab
  // between "tab" and "here".
  for (const char* name : {"reg,r", "reg token", "a=b", "-x", "", "tab\there"}) {
    SCOPED_TRACE(name);
    // Each record also has the valid option "ok". In name order it comes before "reg,r" but after
    // "a=b", so the bad name is met sometimes before and sometimes after a good one.
    const std::string records = std::string(R"(<record><field name="id" value="u"/><field name="options.group" value="g"/>)") +
                                "<field name=\"ok.description\" value=\"fine\"/>"
                                "<field name=\"" + name + ".description\" value=\"bad\"/></record>";
    std::vector<OptionDescriptor> options;
    try {
      SettingsOptionsProvider(AppTest::SpecificationFromRecords(records)).GetOptions(options);
      ADD_FAILURE() << "no error";
    } catch (const Common::Error& error) {
      EXPECT_EQ(error.GetCode(), kCommandLineNotParsed);
      EXPECT_NE(error.GetText().find(L"cannot be used"), std::wstring::npos) << Common::WideToUtf8String(error.GetText());
    }
    // Nothing is added, not even "ok", so a refused name leaves the caller's list as it was.
    EXPECT_TRUE(options.empty());
  }
}

class SampleSchema : public ::testing::Test {
 protected:
  // SampleSpecification expects its callers to have looked for a sample set problem first, and
  // this does it for both tests below.
  void SetUp() override { ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem()); }
};

// The help of the sample schema's options alone, in group-key order and, in
// a group, in the order of the property names.
const wchar_t kSampleHelp[] =
    L"\n        ---Components---\n"
    L"\n--add-components=<list>\n  Components to install, separated by commas. Supported values:\n"
    L"\n--remove-components=<list>\n  Components to remove, separated by commas.\n"
    L"\n        ---Registration---\n"
    L"\n--reg-login=<login>\n  Account login for the registration.\n"
    L"\n--reg-password=<password>\n  Account password for the registration.\n"
    L"\n--reg-script-params=<parameters>\n  Parameters of the registration script.\n"
    L"\n--reg-script=<path>\n  Registration script run after the installation.\n"
    L"\n--reg-tenant=<tenant>\n  Tenant in which the machine is registered.\n"
    L"\n--reg-token=<token>\n  Registration token.\n"
    L"\n--reg-transport-pinned-public-key=<key>\n  Pinned public key of the management server.\n"
    L"\n--reg-transport=<transport>\n  How the management server is trusted: https-ca-system, https-ca-bundle or "
    L"https-pinned-public-key.\n"
    L"\n--registration=<mode>\n  How the machine is registered: skip, by-credentials, by-token, device-flow or script.\n"
    L"\n        ---HTTP proxy---\n"
    L"\n--http-proxy-address=<host:port>\n  Proxy host and port.\n"
    L"\n--http-proxy-login=<login>\n  Proxy login.\n"
    L"\n--http-proxy-password=<password>\n  Proxy password.\n"
    L"\n--http-proxy=<mode>\n  Proxy mode: none, system or custom.\n"
    L"\n        ---Agent service account---\n"
    L"\n--agent-account-login=<login>\n  Login of the custom account.\n"
    L"\n--agent-account-password=<password>\n  Password of the custom account.\n"
    L"\n--agent-account=<account>\n  Account of the agent service: system, new or custom.\n";

TEST_F(SampleSchema, HelpTextMatchesByteForByte) {
  auto processor = CreateOptionsProcessor(L"");
  processor->Add(std::make_shared<SettingsOptionsProvider>(AppTest::SampleSpecification()));
  // Sorting works on whole property names, suffix included. Since '-' sorts before '.',
  // "reg-script-params.description" precedes "reg-script.description", which is why a longer name
  // stands ahead of its own prefix, and http-proxy closes its group.
  EXPECT_EQ(processor->GetHelpText(), kSampleHelp);
}

TEST_F(SampleSchema, OptionsJoinTheBuiltInsAndMatchTokensThatWereUnrecognised) {
  // Covers both ways to give a value, joined with "=" and as a separate token.
  auto processor = CreateOptionsProcessor(L"--quiet --reg-token=abc --http-proxy system");
  processor->Add(std::make_shared<InstallerOptionsProvider>());
  // Before the schema is added, only --quiet is known. For the separate form just "--http-proxy"
  // is listed, without "system".
  EXPECT_EQ(processor->GetUnrecognizedOptions(), (std::vector<std::wstring>{L"--reg-token=abc", L"--http-proxy"}));

  processor->Add(std::make_shared<SettingsOptionsProvider>(AppTest::SampleSpecification()));
  // Adding a provider has the same command line matched again, so options declared later still
  // receive their values.
  EXPECT_TRUE(processor->GetUnrecognizedOptions().empty());
  EXPECT_EQ(processor->GetOption("reg-token"), L"abc");
  EXPECT_EQ(processor->GetOption("http-proxy"), L"system");
  const auto options = processor->GetOptions();
  // "reg-address" is built in; the schema's registration options join its group.
  std::vector<std::string> registration;
  // Gathers the names of group "2" in the order the processor returns them, to show that options
  // of two providers share a group by its key.
  for (const auto& option : options) {
    if (option.groupKey == "2") registration.push_back(option.name);
  }
  EXPECT_EQ(registration.front(), "reg-address");
  // One built-in option plus the nine registration options of the schema.
  EXPECT_EQ(registration.size(), 10u);
  // It closes the last group for the same sorting reason: "agent-account-login" and
  // "agent-account-password" go before "agent-account".
  EXPECT_EQ(options.back().name, "agent-account");
  EXPECT_EQ(options.back().settingsKey, "agentCore.settings.serviceUser.account");
  EXPECT_EQ(options.back().checkName, "AGENT_ACCOUNT");
}

}  // namespace
}  // namespace OrvaInstaller
