/*
 * Checks how RefineComponentsHelp completes the description of the add-components option with the
 * names a user may give. It rewrites properties of the specification in place, so the tests build
 * a specification, refine it and read the property back. One test feeds the listed names to
 * VerifyCommandLine, which ties the help to the check, and the last runs the operation and reads
 * the result through the help text of an options processor.
 */
#include "app/settings_options/components_help.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/option_checks/option_checks_schema.h"
#include "app/option_checks/verify_command_line.h"
#include "app/options_test_support.h"
#include "app/settings_options/refine_cmd_help_operation.h"
#include "core/error/error.h"
#include "core/strings/text_conversion.h"
#include "support/fake_installer_logic.h"

namespace OrvaInstaller {
namespace {

std::wstring AddComponentsHelp(const EnterpriseInstaller::SpecificationPtr& specification) {
  // Reads the property at the time of the call, so the result differs before and after the
  // refinement.
  return specification->Get(L"componentsOptions")->GetProperty("add-components.description");
}

const char kComponentsOptions[] =
    R"(<record><field name="id" value="componentsOptions"/><field name="options.group" value="1"/>
         <field name="add-components.description" value="Add:"/>
         <field name="remove-components.description" value="Remove:"/></record>)";

TEST(ComponentsHelpTest, ListsChoosableComponentsThenEveryGroupUnderAHeading) {
  const auto specification = AppTest::SpecificationFromRecords(AppTest::CheckedSchemaRecords());
  RefineComponentsHelp(specification);
  // Each entry brings its own leading line break and six spaces, so the original description stays
  // as the first line. The blank line before the heading comes from two line breaks in a row.
  EXPECT_EQ(AddComponentsHelp(specification),
            L"add-components help"
            L"\n      agentForSql - Agent for SQL Server"
            L"\n      trayMonitor - Tray Monitor"
            L"\n\nSupported group values:"
            L"\n      all - Everything"
            L"\n      sql - SQL Server agents");
  // Only add-components receives the list. The remove-components text stays as the schema gave it.
  EXPECT_EQ(specification->Get(L"componentsOptions")->GetProperty("remove-components.description"),
            L"remove-components help");
}

TEST(ComponentsHelpTest, NoGroupsNoHeadingAndGroupNamesAreNotMerged) {
  const std::string component =
      R"(<record><field name="id" value="a"/><field name="displayName" value="A"/><field name="selection.state" value="0"/></record>)";
  auto specification = AppTest::SpecificationFromRecords(kComponentsOptions + component);
  RefineComponentsHelp(specification);
  EXPECT_EQ(AddComponentsHelp(specification), L"Add:\n      a - A");

  // A new specification is needed because the first one already carries the completed text.
  specification = AppTest::SpecificationFromRecords(
      kComponentsOptions + component +
      R"(<record><field name="id" value="g1"/><field name="componentGroup.name" value="g"/><field name="componentGroup.description" value="one"/></record>
         <record><field name="id" value="g2"/><field name="componentGroup.name" value="g"/><field name="componentGroup.description" value="two"/></record>)");
  RefineComponentsHelp(specification);
  // Two units share the group name "g" but have different descriptions, and both lines must
  // appear.
  EXPECT_EQ(AddComponentsHelp(specification),
            L"Add:\n      a - A\n\nSupported group values:\n      g - one\n      g - two");
}

TEST(ComponentsHelpTest, WithoutTheOptionsUnitNothingChanges) {
  const auto specification = AppTest::SpecificationFromRecords(
      R"(<record><field name="id" value="a"/><field name="selection.state" value="0"/></record>)");
  // The component has no displayName, which would matter if its line were built. With no unit to
  // write to, the function must return before that.
  EXPECT_NO_THROW(RefineComponentsHelp(specification));
  EXPECT_FALSE(specification->Get(L"a")->HasProperty("add-components.description"));
}

TEST(ComponentsHelpTest, AMissingPropertyFailsWithoutWriting) {
  // The second literal is wrapped in std::string because two character pointers cannot be added.
  // Component "a" is complete, while group "g" has no componentGroup.description, so the failure
  // comes from the group.
  const auto specification = AppTest::SpecificationFromRecords(
      kComponentsOptions +
      std::string(R"(<record><field name="id" value="a"/><field name="displayName" value="A"/><field name="selection.state" value="0"/></record>
                     <record><field name="id" value="g"/><field name="componentGroup.name" value="g"/></record>)"));
  try {
    RefineComponentsHelp(specification);
    ADD_FAILURE() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), 0x624E81u);
  }
  // The text is unchanged although "a" could have been listed, so the whole list has to be put
  // together before the property is written.
  EXPECT_EQ(AddComponentsHelp(specification), L"Add:");
}

// The help lists exactly the names the components check accepts.
TEST(ComponentsHelpTest, EveryListedNameIsAcceptedByTheComponentsCheck) {
  const auto specification = AppTest::SpecificationFromRecords(AppTest::CheckedSchemaRecords());
  RefineComponentsHelp(specification);
  std::wstring names;
  const std::wstring help = AddComponentsHelp(specification);
  // An entry is recognized by a line break followed by six spaces, which the group heading lacks,
  // so the heading is passed over.
  for (std::size_t line = help.find(L"\n      "); line != std::wstring::npos; line = help.find(L"\n      ", line + 1)) {
    // Skips the seven characters of the line break and indent. In "add-components help" the first
    // match is at 19, so the name starts at 26, the " - " is found at 37 and the 11 characters
    // between are "agentForSql".
    const std::size_t start = line + 7;
    names += (names.empty() ? L"" : L",") + help.substr(start, help.find(L" - ", start) - start);
  }
  // Without this comparison, a parsing loop that found nothing would hand over an empty list and
  // prove little about the names.
  EXPECT_EQ(names, L"agentForSql,trayMonitor,all,sql");
  AppTest::IssueTexts consumer;
  VerifyCommandLine(AppTest::ProcessorWithOptions(L"--add-components=" + names, specification), specification,
                    consumer);
  EXPECT_TRUE(consumer.texts.empty());
}

class SampleComponentsHelp : public ::testing::Test {
 protected:
  // Looks for a problem with the sample set before the test body reads files from it.
  void SetUp() override { ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem()); }
};

TEST_F(SampleComponentsHelp, TheOperationCompletesTheHelpThatTheOptionsShow) {
  auto logic = std::make_shared<TestSupport::FakeInstallerLogic>(AppTest::SampleSpecification());
  RefineCmdHelpOperation operation(logic);
  EXPECT_EQ(operation.GetName(), "RefineCmdHelpOperation");
  // The handler is made from three null pointers, so the operation has to manage with the logic
  // object it was given.
  EnterpriseInstaller::OperationHandlerImpl handler(nullptr, nullptr, nullptr);
  operation.Execute(handler);

  auto processor = CreateOptionsProcessor(L"");
  // The provider must be added after Execute, because descriptors copy their texts when they are
  // declared and would otherwise show the uncompleted description.
  processor->Add(std::make_shared<SettingsOptionsProvider>(logic->GetSpecification()));
  const std::wstring help = processor->GetHelpText();
  // Searches for a passage because the full help also holds the other option groups. Starting at
  // add-components and ending after remove-components also fixes that nothing comes between the
  // two.
  EXPECT_NE(help.find(L"\n--add-components=<list>\n  Components to install, separated by commas. Supported values:"
                      L"\n      commandLine - Command-Line Tool"
                      L"\n      agentForWindows - Agent for Windows"
                      L"\n      agentForSql - Agent for SQL Server"
                      L"\n      trayMonitor - Tray Monitor"
                      L"\n\nSupported group values:"
                      L"\n      agents - Every agent of the installation files\n"
                      L"\n--remove-components=<list>\n  Components to remove, separated by commas.\n"),
            std::wstring::npos)
      << Common::WideToUtf8String(help);
}

}  // namespace
}  // namespace OrvaInstaller
