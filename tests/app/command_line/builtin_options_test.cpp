/*
 * Pins the options that the two built-in providers declare, and how the options processor shows
 * and parses them. One table holds the installer's declarations field by field, while the full
 * wording is checked through the help text. The later tests add the installer's provider to a
 * processor made from a command line, so they cover the declarations and the parser together.
 */
#include "app/command_line/builtin_options.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/command_line/options_processor.h"
#include "files/zip/module_zip.h"

namespace OrvaInstaller {
namespace {

// One row of the expected declarations. An empty settingsKey means that the option declares no
// place in the specification. The description has no column here: the test only requires that it
// is not empty.
struct Expected {
  const char* name;
  int takesValue;
  const wchar_t* valueDescription;
  const char* groupKey;
  const wchar_t* groupDescription;
  const char* settingsKey;
  bool hidden;
};

// Rows stand in the order of declaration, which is not the order of the help. Group keys sort as
// text, "#" before "#0" before "2", so "reg-address" is sixth here but closes the help page.
const Expected kBuiltins[] = {
    {"help", 0, L"", "#", L"Setup program parameters", "", false},
    {"quiet", 0, L"", "#", L"Setup program parameters", "", false},
    {"log-dir", 1, L"<path>", "#", L"Setup program parameters", "", false},
    {"language", 1, L"<code>", "#", L"Setup program parameters", "", false},
    {"register-only", 0, L"", "#", L"Setup program parameters", "", false},
    {"reg-address", 1, L"<url>", "2", L"Registration", "", false},
    {"continue", 0, L"", "#", L"Setup program parameters", "intermediateSettings.continue", true},
    {"report-file", 1, L"<path>", "#", L"Setup program parameters", "", true},
    {"installation-files", 1, L"<path/url>", "#0", L"Installation files", "installationFiles.settings.source",
     false},
    {"configuration-file", 1, L"<path>", "#0", L"Installation files",
     "installationFiles.settings.configurationFile", true},
    {"skip-https-cert-verification", 0, L"", "#0", L"Installation files",
     "installationFiles.settings.skipHttpsCertVerification", false},
    {"skip-file-trust-verification", 0, L"", "#0", L"Installation files",
     "installationFiles.settings.skipFileTrustVerification", false},
};

// The size is asserted before the loop because the index runs over the declared options and reads
// the table at the same position. A new option therefore needs a row at the matching place.
TEST(BuiltinOptionsTest, InstallerDeclaresTheTwelveInTableOrder) {
  std::vector<OptionDescriptor> options;
  InstallerOptionsProvider().GetOptions(options);
  ASSERT_EQ(options.size(), std::size(kBuiltins));
  for (std::size_t i = 0; i < options.size(); ++i) {
    const Expected& e = kBuiltins[i];
    const OptionDescriptor& o = options[i];
    SCOPED_TRACE(e.name);
    EXPECT_EQ(o.name, e.name);
    EXPECT_EQ(o.takesValue, e.takesValue);
    EXPECT_EQ(o.valueDescription(), e.valueDescription);
    EXPECT_EQ(o.groupKey, e.groupKey);
    EXPECT_EQ(o.groupDescription(), e.groupDescription);
    EXPECT_EQ(o.settingsKey, e.settingsKey);
    EXPECT_EQ(o.checkName, "");
    EXPECT_EQ(o.hidden, e.hidden);
    EXPECT_FALSE(o.description().empty());
  }
}

// The vector starts with three blank entries. A provider that appended would leave seven, so a
// size of four shows that the old contents are dropped.
TEST(BuiltinOptionsTest, BootstrapperReplacesTheVectorWithItsFour) {
  std::vector<OptionDescriptor> options(3);
  BootstrapperOptionsProvider().GetOptions(options);
  ASSERT_EQ(options.size(), 4u);
  EXPECT_EQ(options[0].name, "help");
  EXPECT_EQ(options[3].name, "language");
}

// The archive has to be installed before the description is asked for, since the list of languages
// and their names are read from it. Each name is written in its own language, not in the current
// one.
TEST(BuiltinOptionsTest, LanguageDescriptionNamesEachLanguageInItsOwnCatalog) {
  // The languages come from the archive appended to this program: "en,ru".
  Files::InstallModuleZip();
  EXPECT_EQ(LanguageOptionDescription(),
            L"Language that the product and its components will use.\n\nSupported values:"
            L"\n      en - English"
            L"\n      ru - \u0420\u0443\u0441\u0441\u043a\u0438\u0439");
}

// Hidden options are listed like the others: "--continue", "--report-file" and
// "--configuration-file" are all marked hidden in the table. The language paragraph is taken from
// LanguageOptionDescription itself, so this test does not depend on which languages the program
// carries. A change to a description, a group title or the order of declaration has to be repeated
// here.
TEST(BuiltinOptionsTest, ConsoleHelpListsAllGroupsAndHiddenOptions) {
  auto processor = CreateOptionsProcessor(L"");
  processor->Add(std::make_shared<InstallerOptionsProvider>());
  const std::wstring expected =
      L"\n        ---Setup program parameters---\n"
      L"\n--help\n  Shows this page.\n"
      L"\n--quiet\n  Runs the setup program without showing the user interface (the unattended installation).\n"
      L"\n--log-dir=<path>\n  Path to a folder where the installation logs will be saved.\n"
      L"\n--language=<code>\n  " + LanguageOptionDescription() + L"\n"
      L"\n--register-only\n  Skips the installation and shows the registration page only (the OAuth 2.0 "
      L"registration). Do not use with '--quiet'.\n"
      L"\n--continue\n  Continue the installation after the system reboot.\n"
      L"\n--report-file=<path>\n  Path to a file where the setup program will report the progress and results of "
      L"the installation. This parameter may be used to control the setup program by another program. Use with "
      L"'--quiet' only.\n"
      L"\n        ---Installation files---\n"
      L"\n--installation-files=<path/url>\n  URL or file-system path to the installation files.\n"
      L"\n--configuration-file=<path>\n  Path to a file containing the configuration of installation.\n"
      L"\n--skip-https-cert-verification\n  Skip server certificate verification when downloading the "
      L"installation files.\n"
      L"\n--skip-file-trust-verification\n  Skip trust verification of the downloaded installation files.\n"
      L"\n        ---Registration---\n"
      L"\n--reg-address=<url>\n  management server URL.\n";
  EXPECT_EQ(processor->GetHelpText(), expected);
}

// Names are not completed from a prefix: "--lang=ru" does not set "language" but ends up among the
// unrecognized options. The quoted folder comes back without its quotes and with its space, and
// both ways of giving a value, after a space or after "=", work in one line.
TEST(BuiltinOptionsTest, BuiltinsParseTogether) {
  auto processor = CreateOptionsProcessor(
      L"--quiet --log-dir \"C:\\Program Files\\logs\" --installation-files=https://example.test/files "
      L"--skip-file-trust-verification --lang=ru");
  processor->Add(std::make_shared<InstallerOptionsProvider>());
  EXPECT_TRUE(processor->HasOption("quiet"));
  EXPECT_TRUE(processor->HasOption("skip-file-trust-verification"));
  EXPECT_FALSE(processor->HasOption("language"));
  EXPECT_EQ(processor->GetOption("log-dir"), L"C:\\Program Files\\logs");
  EXPECT_EQ(processor->GetOption("installation-files"), L"https://example.test/files");
  EXPECT_EQ(processor->GetUnrecognizedOptions(), std::vector<std::wstring>{L"--lang=ru"});
}

}  // namespace
}  // namespace OrvaInstaller
