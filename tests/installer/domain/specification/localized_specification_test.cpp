// Which units XML the installer reads for a language, and when it falls back.

#include <gtest/gtest.h>

#include "core/xml/xml_errors.h"
#include "installer/domain/domain_test_support.h"
#include "installer/domain/fake_installation_files.h"
#include "installer/domain/files/installation_files_errors.h"
#include "installer/domain/specification/localized_specification.h"
#include "installer/domain/units_test_support.h"

namespace {

using DomainTest::Raised;

// Follows the choice between a translated units file and the original one, using a fake file
// source held in memory. NamedUnit gives each file the same unit "x" with a different displayName,
// so the name found after reading reveals which file was used. The parameterized cases cover the
// choice and the fallback, and the last two tests cover the failures that must reach the caller.
std::string NamedUnit(const std::string& name) {
  // The name goes into the XML attribute unescaped, so it must not contain quotes or markup
  // characters.
  return DomainTest::UnitsDocument(R"(<record><field name="id" value="x"/><field name="displayName" value=")" + name +
                                   R"("/></record>)");
}

struct LanguageCase {
  const char* name;
  std::string language;
  // Adds the "ru" file, whatever the language of the case, so the empty and "en" cases show that
  // an existing translation is not picked up uninvited.
  bool hasTranslation;
  // Selects how the fake reports a missing file: by a null stream or by a failing open. Both must
  // lead to the original.
  bool nullForMissing;
  std::wstring read;  // the displayName of the file read
};

class LanguageChoice : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(LanguageChoice, ReadsTheTranslationOrTheOriginal) {
  auto files = std::make_shared<DomainTest::FakeInstallationFiles>(L"C:\\files");
  files->files[L"resource.xml"] = NamedUnit("original");
  // A file for "en" exists only to show that it is never opened.
  files->files[L"en/resource.xml"] = NamedUnit("en folder");
  if (GetParam().hasTranslation) files->files[L"ru/resource.xml"] = NamedUnit("translation");
  files->nullForMissing = GetParam().nullForMissing;
  const auto specification = EnterpriseInstaller::ReadLocalizedSpecification(files, GetParam().language);
  EXPECT_EQ(specification->Get(L"x")->GetProperty("displayName"), GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, LanguageChoice,
    ::testing::Values(LanguageCase{"Empty", "", true, false, L"original"},
                      LanguageCase{"English", "en", true, false, L"original"},
                      LanguageCase{"Translated", "ru", true, false, L"translation"},
                      LanguageCase{"OpenFailsFallsBack", "ru", false, false, L"original"},
                      LanguageCase{"NullStreamFallsBack", "ru", false, true, L"original"}),
    [](const auto& info) { return std::string(info.param.name); });

// Fallback is for a translation that cannot be opened. This one opens but breaks off inside its
// elements, so the parser's error is raised even though a good original is available.
TEST(LocalizedSpecification, BrokenTranslationIsRaisedNotReplaced) {
  auto files = std::make_shared<DomainTest::FakeInstallationFiles>(L"C:\\files");
  files->files[L"resource.xml"] = NamedUnit("original");
  files->files[L"ru/resource.xml"] = "<root><installer><db><record>";
  EXPECT_EQ(Raised([&] { EnterpriseInstaller::ReadLocalizedSpecification(files, "ru"); }).GetCode(),
            Xml::ErrorCode::kNotWellFormed);
}

TEST(LocalizedSpecification, MissingOriginalRaisesTheSourceError) {
  auto files = std::make_shared<DomainTest::FakeInstallationFiles>(L"C:\\files");
  EXPECT_EQ(Raised([&] { EnterpriseInstaller::ReadLocalizedSpecification(files, "ru"); }).GetCode(),
            EnterpriseInstaller::kFilesExtractFailed);
  // One attempt for the translation and one for the original: the first failure is absorbed, the
  // second has nothing left to fall back on.
  EXPECT_EQ(files->calls["Open"], 2);
}

}  // namespace
