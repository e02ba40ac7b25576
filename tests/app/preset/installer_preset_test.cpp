/*
 * Checks the component ids and page texts that free functions give for an InstallerPreset. The
 * texts depend on the current UI language, which is state outside the preset, so the fixture sets
 * English before each test and again afterwards.
 */
#include "app/preset/installer_preset.h"

#include <gtest/gtest.h>

#include "core/i18n/localized_catalog.h"
#include "core/i18n/ui_language.h"
#include "core/strings/text_conversion.h"
#include "files/zip/module_zip.h"

namespace OrvaInstaller {
namespace {

class InstallerPresetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Files::InstallModuleZip();
    Common::EnableLocalizedCatalog();
    Common::SetUILanguage("en");
  }
  // The second test ends in Russian, and this keeps that choice from reaching tests that run
  // later.
  void TearDown() override { Common::SetUILanguage("en"); }

  InstallerPreset preset_;
};

TEST_F(InstallerPresetTest, ComponentIdsAreTheEditionsAndEachAnswerIsANewList) {
  EXPECT_EQ(GetAgentForSqlId(preset_), L"agentForSql");
  auto fixed = GetFixedComponentIds(preset_);
  EXPECT_EQ(fixed, (std::vector<std::wstring>{L"agentForSql", L"commandLine", L"trayMonitor"}));
  fixed.clear();
  EXPECT_EQ(GetFixedComponentIds(preset_).size(), 3u);
  EXPECT_EQ(GetFixedComponentIdsWithMediaBuilder(preset_),
            (std::vector<std::wstring>{L"agentForSql", L"commandLine", L"trayMonitor", L"mediaBuilder"}));
}

TEST_F(InstallerPresetTest, TextsFollowTheUiLanguage) {
  EXPECT_EQ(GetInstallPageText(preset_),
            L"Install the agent on the machine running Microsoft SQL Server that you want to protect");
  const std::wstring title = GetWizardTitleText(preset_);
  EXPECT_TRUE(title.ends_with(L" Setup")) << Common::WideToUtf8String(title);
  EXPECT_EQ(GetWizardPagesText(preset_), L"Welcome to " + title);
  // Only the two ends of the link are fixed here, which leaves its host and the middle of its path
  // free to change.
  const std::wstring link = FormatUnelevatedRunText(preset_);
  EXPECT_TRUE(link.starts_with(L"https://")) << Common::WideToUtf8String(link);
  EXPECT_TRUE(link.ends_with(L"/installing-software.html")) << Common::WideToUtf8String(link);

  // The same preset object is asked again after the switch, so a text kept from the first call
  // would fail. The translated texts are only required to differ from the English ones.
  Common::SetUILanguage("ru");
  EXPECT_NE(GetInstallPageText(preset_), L"Install the agent on the machine running Microsoft SQL Server that you want to protect");
  EXPECT_NE(GetWizardTitleText(preset_), title);
  EXPECT_EQ(FormatUnelevatedRunText(preset_), link);  // the link has no translation
  EXPECT_EQ(GetAgentForSqlId(preset_), L"agentForSql");
}

}  // namespace
}  // namespace OrvaInstaller
