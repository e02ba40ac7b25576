/*
 * Checks the inspectors that read their answer from the units of a specification instead of
 * probing the machine. Units builds the specification from short text lines, the test changes a
 * property or disables a unit, and Examined shows what the inspector makes of it. Inspector and
 * test share the specification, so later changes are seen by an inspector that already exists.
 */
#include "installer/domain/inspection/settings_inspectors.h"

#include <gtest/gtest.h>

#include "installer/domain/domain_test_support.h"
#include "installer/domain/inspection/recording_consumer.h"
#include "installer/domain/selection/selection.h"
#include "installer/domain/selection/selection_test_support.h"

namespace {

using namespace EnterpriseInstaller;
using SelectionTest::Units;

TEST(InternetConnectionInspector, OnlyTheExactTrueValuePasses) {
  const auto specification = Units({"intermediateSettings: internetConnection=1"});
  InternetConnectionInspector inspector(specification);
  struct Case {
    const wchar_t* value;
    // The whole value is compared with no trimming or conversion: "1 " with a trailing space and
    // "true" both report, as does an empty value.
    bool reports;
  } cases[] = {{L"1", false}, {L"0", true}, {L"", true}, {L"true", true}, {L"1 ", true}};
  for (const Case& c : cases) {
    // Written after the inspector was made, as the connection check does.
    specification->Get(L"intermediateSettings")->SetProperty("internetConnection", c.value);
    const auto messages = Examined(inspector);
    ASSERT_EQ(c.reports ? 1u : 0u, messages.size());
    if (c.reports) {
      EXPECT_EQ(1, messages[0].code);
      EXPECT_EQ(L"There is no connection to the download server.", messages[0].text);
    }
  }
}

TEST(WmiServiceInspector, TheStoredFailureIsTheText) {
  // The property is present but empty, which means no failure. Leaving it out would raise an
  // error, as the next test shows.
  const auto specification = Units({"intermediateSettings: wmiServiceState="});
  WmiServiceInspector inspector(specification);
  EXPECT_TRUE(Examined(inspector).empty());
  specification->Get(L"intermediateSettings")->SetProperty("wmiServiceState", L"The WMI service is not running.");
  const auto messages = Examined(inspector);
  ASSERT_EQ(1u, messages.size());
  EXPECT_EQ(1, messages[0].code);
  EXPECT_EQ(L"The WMI service is not running.", messages[0].text);
}

TEST(SettingsInspectors, WithoutTheUnitNothingAndWithoutThePropertyAnError) {
  const auto none = Units({"other: x=1"});
  EXPECT_TRUE(Examined(InternetConnectionInspector(none)).empty());
  EXPECT_TRUE(Examined(WmiServiceInspector(none)).empty());
  // The unit exists here without the expected property. That raises 0x624E81, whereas a
  // specification without the unit passes silently.
  const auto bare = Units({"intermediateSettings: x=1"});
  EXPECT_EQ(0x624E81u, DomainTest::Raised([&] { Examined(InternetConnectionInspector(bare)); }).GetCode());
  EXPECT_EQ(0x624E81u, DomainTest::Raised([&] { Examined(WmiServiceInspector(bare)); }).GetCode());
}

TEST(MandatoryComponentInspector, MissingOrDisabled) {
  const auto specification = Units({"agentForSql: selection.state=1, displayName=Agent for SQL"});
  // An empty ID names no mandatory component, so there is nothing to check.
  EXPECT_TRUE(Examined(MandatoryComponentInspector(specification, L"")).empty());
  EXPECT_TRUE(Examined(MandatoryComponentInspector(specification, L"agentForSql")).empty());

  auto messages = Examined(MandatoryComponentInspector(specification, L"agentForExchange"));
  ASSERT_EQ(1u, messages.size());
  EXPECT_EQ(1, messages[0].code);
  EXPECT_EQ(L"The installation package does not contain the component with ID 'agentForExchange'. For more "
            L"information, contact the software vendor.",
            messages[0].text);

  // Disables the unit in the shared specification, so this must follow the check above that
  // expects it to pass. The reason given here comes back unchanged as the message text.
  CreateSelection(specification)->Disable(specification->Get(L"agentForSql"), L"No SQL Server here.");
  messages = Examined(MandatoryComponentInspector(specification, L"agentForSql"));
  ASSERT_EQ(1u, messages.size());
  EXPECT_EQ(1, messages[0].code);
  EXPECT_EQ(L"No SQL Server here.", messages[0].text);
}

}  // namespace
