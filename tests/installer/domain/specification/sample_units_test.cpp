// The sample installation files' units, read through the folder source and
// written back as the saved configuration.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/strings/text_conversion.h"

#include "installer/domain/domain_test_support.h"
#include "installer/domain/files/directory_installation_files.h"
#include "installer/domain/keys/component_ids.h"
#include "installer/domain/keys/unit_names.h"
#include "installer/domain/specification/localized_specification.h"
#include "installer/domain/units_test_support.h"

namespace {

// Gives the tests one source over the samples folder. Each test reads its own specification from
// it, so changes made to units in one test do not reach another.
class SampleUnits : public DomainTest::FilesTest {
 protected:
  void SetUp() override {
    ORVA_REQUIRE_PEER(DomainTest::SampleSetProblem());
    files_ = std::make_shared<EnterpriseInstaller::DirectoryInstallationFiles>(
        DomainTest::Win(DomainTest::SamplesFile("")));
  }

  std::shared_ptr<EnterpriseInstaller::InstallationFiles> files_;
};

TEST_F(SampleUnits, ReadIntoASpecification) {
  const auto specification = EnterpriseInstaller::ReadLocalizedSpecification(files_, "en");
  const auto ids = DomainTest::Ids(specification->GetUnits(nullptr));
  // An ASSERT, because front() and back() on an empty list would be undefined. The count with the
  // first and last ids catches a lost, added or moved unit; a change to the sample set has to be
  // matched here.
  ASSERT_EQ(ids.size(), 20u);
  EXPECT_EQ(ids.front(), L"metaInformation");
  EXPECT_EQ(ids.back(), L"agentAccountOptions");
  // The dependency list stays a single string, with its semicolons: reading does not split values,
  // only attribute lists.
  EXPECT_EQ(specification->Get(L"agentForWindows")->GetProperty("selection.depends"), L"agentCore;orvaRuntime");
  EXPECT_EQ(specification->Get(L"agentCore")->GetProperty("displayName"), L"Agent Core");
  EXPECT_EQ(specification->Get(L"registration")->GetPropertyAttributes("settings.regToken"),
            std::vector<std::wstring>{L"hidden"});
  EXPECT_EQ(specification->Get(L"componentsOptions")->GetProperty("add-components.valueDescription"), L"<list>");
}

TEST_F(SampleUnits, HoldTheUnitsTheInstallerAddressesByName) {
  using namespace EnterpriseInstaller;
  const auto specification = ReadLocalizedSpecification(files_, "");
  // These constants are how code addresses units, so renaming either a constant or the unit id in
  // the samples breaks the pair and shows here.
  for (const wchar_t* id : {kAgentCoreId, kAgentForWindowsId, kTrayMonitorId, kCommandLineId, kProductUnit,
                            kHttpProxyUnit, kRegistrationUnit, kInstallationFilesUnit, kIntermediateSettingsUnit,
                            kMetaInformationUnit, kMsiPropertiesGeneratorsUnit, kComponentsOptionsUnit}) {
    // EXPECT lets the loop go on, so one run names every id that is missing.
    EXPECT_TRUE(specification->Find(id)) << Common::WideToNarrow(id);
  }
}

// Only texts meant for people change with the language. The package name has to be the same in
// Russian, since it names a file.
TEST_F(SampleUnits, RussianTranslationDiffersInTexts) {
  const auto specification = EnterpriseInstaller::ReadLocalizedSpecification(files_, "ru");
  EXPECT_EQ(specification->Get(L"agentCore")->GetProperty("displayName"), L"\u042f\u0434\u0440\u043e \u0430\u0433\u0435\u043d\u0442\u0430");
  EXPECT_EQ(specification->Get(L"agentCore")->GetProperty("msi.package"), L"AgentCore.msi");
}

TEST_F(SampleUnits, WrittenBackWithSecretsHiddenAndReadsBackToTheSameBytes) {
  const auto specification = EnterpriseInstaller::ReadLocalizedSpecification(files_, "en");
  // Both properties carry the hidden attribute from the samples, and SetProperty keeps it. That
  // attribute is what makes the writer drop the two values given here.
  specification->Get(L"registration")->SetProperty("settings.regToken", L"token-5f1e");
  specification->Get(L"agentCore")->SetProperty("settings.serviceUser.password", L"pa55-word");
  const std::string written = DomainTest::WriteText(*specification, true);

  // The whole output is searched, so a secret copied into some other field would be found too.
  EXPECT_EQ(written.find("token-5f1e"), std::string::npos);
  EXPECT_EQ(written.find("pa55-word"), std::string::npos);
  // rfind with position 0 tries only the start of the text, so this is a prefix check: the UTF-8
  // byte order mark, the declaration, then the opening elements.
  ASSERT_EQ(written.rfind("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<root>\r\n\t<installer>\r\n", 0), 0u);
  // Lines end in CR LF, so both counts are equal. A bare line feed written anywhere would make
  // them differ.
  EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), std::count(written.begin(), written.end(), '\r'));
  // The agent core's fields in name order, after the unit before it.
  EXPECT_NE(written.find("\t\t\t</record>\r\n\t\t\t<record>\r\n"
                         "\t\t\t\t<field name=\"displayName\" value=\"Agent Core\" />\r\n"
                         "\t\t\t\t<field name=\"id\" value=\"agentCore\" />\r\n"
                         "\t\t\t\t<field name=\"msi.feature\" value=\"AgentCore\" />\r\n"),
            std::string::npos);
  // The hidden field stays in the output with its attribute and an empty value. Attributes of the
  // element are in name order too, so "attributes" precedes "name".
  EXPECT_NE(written.find("\t\t\t\t<field name=\"settings.serviceUser.login\" value=\"\" />\r\n"
                         "\t\t\t\t<field attributes=\"hidden\" name=\"settings.serviceUser.password\" value=\"\" />\r\n"),
            std::string::npos);
  // Within a value the writer escapes "<" but leaves ">" as it is.
  EXPECT_NE(written.find("value=\"&lt;list>\""), std::string::npos);

  const auto reread = DomainTest::ReadText(written);
  EXPECT_EQ(reread->Get(L"registration")->GetProperty("settings.regToken"), L"");
  // The secret values are gone after the first write, but the hidden attributes survive it, so
  // writing the reread units again must give identical bytes.
  EXPECT_EQ(DomainTest::WriteText(*reread, true), written);
}

}  // namespace
