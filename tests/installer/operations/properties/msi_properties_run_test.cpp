/*
 * Checks the path from the generator keys stored in a specification to the finished MSI property
 * text. The keys are read from the msiPropertiesGenerators unit, each is looked up in the factory,
 * and the properties of the generators found are joined in key order and then formatted. The log
 * is captured along the way, because hidden values must reach the text but stay masked in the log.
 * The fixture holds one specification with an unknown key placed between valid ones.
 */
#include "installer/operations/properties/msi_properties_run.h"

#include <gtest/gtest.h>

#include "installer/domain/specification/specification_errors.h"
#include "installer/operations/properties/common_msi_properties_generators_factory.h"
#include "installer/operations/properties/msi_property_text.h"
#include "installer/operations/operations_test_support.h"

namespace {

using namespace EnterpriseInstaller;
using OperationsTest::MakeSpecification;

constexpr wchar_t kPackage[] = L"AgentCore.msi";

class MsiPropertiesRunTest : public OperationsTest::LogCaptureTest {
 protected:
  // The agent registers by token; the product is white-labelled and
  // protected by an uninstall password.
  SpecificationPtr specification_ = MakeSpecification(
      {{{"id", L"msiPropertiesGenerators"}, {"generators", L"REGISTRATION;NOPE;WHITE_LABELING;ANTI_TAMPER_PASSWORD"}},
       {{"id", L"agentCore"}, {"msi.package", kPackage}, {"registration", L"1"}, {"selection.state", L"1"}},
       {{"id", L"registration"},
        {"settings.mode", L"by-token"},
        {"settings.dcAddress", L"dc.example:443"},
        {"settings.address", L""},
        {"settings.login", L""},
        {"settings.password", L""},
        {"settings.accessToken", L""},
        {"settings.regToken", L"SECRET-TOKEN"}},
       {{"id", L"product"}, {"settings.whiteLabeling", L"1"}, {"settings.antiTamperPassword", L"UNINSTALL-PW"}}});
  // Members are initialised in the order of declaration, so the specification must stay above the
  // factory that is built from it.
  CommonMsiPropertiesGeneratorsFactory factory_{kMsiPropertiesForInstallation, specification_,
                                                std::make_shared<OperationsTest::FakeComponentExpert>(),
                                                std::make_shared<OperationsTest::FakeInstallationModeService>()};
};

TEST_F(MsiPropertiesRunTest, KeysReadFromTheSpecification) {
  // Reading the keys does not check them: NOPE is returned like the others and is noticed only
  // when generators are looked up.
  EXPECT_EQ(GetMsiPropertiesGeneratorKeys(*specification_),
            (std::vector<std::string>{"REGISTRATION", "NOPE", "WHITE_LABELING", "ANTI_TAMPER_PASSWORD"}));
  // A semicolon separates keys, and a backslash before it makes it part of the key, so A\;B;C
  // gives the two keys A;B and C.
  EXPECT_EQ(GetMsiPropertiesGeneratorKeys(*MakeSpecification({{{"id", L"msiPropertiesGenerators"},
                                                                {"generators", L"A\\;B;C"}}})),
            (std::vector<std::string>{"A;B", "C"}));
  try {
    GetMsiPropertiesGeneratorKeys(*MakeSpecification({}));
    // FAIL returns from the test and does not throw, so the catch below cannot swallow it.
    FAIL() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), kUnitNotFoundCode);
  }
}

TEST_F(MsiPropertiesRunTest, SecretsOnlyInTheTextNeverInTheLog) {
  const MsiProperties properties =
      GenerateMsiProperties(factory_, GetMsiPropertiesGeneratorKeys(*specification_), kPackage);
  // The token and the password are marked hidden; the flag decides both the masking in the log and
  // the list at the end of the text. The empty login, password and access token of the
  // registration unit add no properties.
  EXPECT_EQ(properties, (MsiProperties{{L"REGISTRATION_ADDRESS", L"dc.example:443", false},
                                       {L"REGISTRATION_TOKEN", L"SECRET-TOKEN", true},
                                       {L"WHITE_LABELING", L"1", false},
                                       {L"ANTI_TAMPER_PASSWORD", L"UNINSTALL-PW", true}}));
  // Each generator is logged before its properties. The unknown key leaves a line of its own and
  // the run continues with the next key.
  EXPECT_EQ(LogLines(), (std::vector<std::string>{
                            "generator: 'REGISTRATION'.",
                            "name: 'REGISTRATION_ADDRESS', value: 'dc.example:443'.",
                            "name: 'REGISTRATION_TOKEN', value: '*****'.",
                            "Generator 'NOPE' is not found.",
                            "generator: 'WHITE_LABELING'.",
                            "name: 'WHITE_LABELING', value: '1'.",
                            "generator: 'ANTI_TAMPER_PASSWORD'.",
                            "name: 'ANTI_TAMPER_PASSWORD', value: '*****'.",
                        }));
  // The text carries the real values, since the installer engine needs them. MsiHiddenProperties
  // comes last and names the hidden ones, joined by semicolons in the order they appear.
  EXPECT_EQ(FormatMsiPropertiesText(properties),
            L"REGISTRATION_ADDRESS=\"dc.example:443\" REGISTRATION_TOKEN=\"SECRET-TOKEN\" WHITE_LABELING=\"1\" "
            L"ANTI_TAMPER_PASSWORD=\"UNINSTALL-PW\" MsiHiddenProperties=\"REGISTRATION_TOKEN;ANTI_TAMPER_PASSWORD\"");
}

TEST_F(MsiPropertiesRunTest, UnknownKeysGiveNothing) {
  // The lower-case key is unknown too, as keys are matched exactly. Neither key raises an error;
  // the result is just empty.
  EXPECT_TRUE(GenerateMsiProperties(factory_, {"qms", "X"}, kPackage).empty());
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"Generator 'qms' is not found.", "Generator 'X' is not found."}));
}

TEST_F(MsiPropertiesRunTest, GeneratorErrorPassesThrough) {
  // The product unit exists but has no properties besides its id, so a generator that needs one of
  // them fails with a missing property, not a missing unit.
  auto broken = MakeSpecification({{{"id", L"product"}}});
  CommonMsiPropertiesGeneratorsFactory factory(kMsiPropertiesForInstallation, broken,
                                               std::make_shared<OperationsTest::FakeComponentExpert>(),
                                               std::make_shared<OperationsTest::FakeInstallationModeService>());
  try {
    // An unknown key is skipped, but an error raised inside a generator ends the run and reaches
    // the caller with its code unchanged.
    GenerateMsiProperties(factory, {"SUPPRESS_REBOOT", "LANGUAGE"}, kPackage);
    FAIL() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), kPropertyNotFoundCode);
  }
}

}  // namespace
