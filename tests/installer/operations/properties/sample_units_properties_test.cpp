/*
 * Runs the property generators over the real sample units, so a change in the samples or in a
 * generator shows up as a changed property list. The fixture loads the units, fills in the
 * settings a user would give, and sets the fake services to say which components and packages are
 * being installed. Each test then picks a mode and a package and compares the complete list,
 * including its order. The first one also follows the list into the text and the log to see where
 * secrets end up.
 */
#include <gtest/gtest.h>

#include "core/fileobj/memory_file.h"
#include "installer/domain/specification/units_xml.h"
#include "installer/domain/text/installer_text.h"
#include "installer/operations/operations_test_support.h"
#include "installer/operations/properties/common_msi_properties_generators_factory.h"
#include "installer/operations/properties/msi_properties_run.h"
#include "installer/operations/properties/msi_property_text.h"
#include "support/build_paths.h"
#include "support/file_text.h"

namespace {

using namespace EnterpriseInstaller;

// The units of the sample installation files, from their source.
SpecificationPtr SampleUnits() {
  // The file is read as bytes and parsed from memory, so the XML reader does the decoding and no
  // text conversion comes before it.
  const std::string bytes = TestSupport::ReadFile(TestSupport::SourceDir() + "/samples/resource.xml.in");
  Xml::MemoryFile stream(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  return ReadSpecification(stream);
}

class SampleUnitsPropertiesTest : public OperationsTest::LogCaptureTest {
 protected:
  void SetUp() override {
    // The base class must be set up first, as it prepares the log capture that LogLines reads.
    LogCaptureTest::SetUp();
    // These two components being installed is what puts AgentCore and CommandLine into ADDLOCAL.
    // The mode below is set for the package file, not for a component.
    expert_->Set(L"agentCore", OperationsTest::kInstalling);
    expert_->Set(L"commandLine", OperationsTest::kInstalling);
    modes_->Set(L"AgentCore.msi", kModeInstall);
    auto registration = specification_->Get(L"registration");
    registration->SetProperty("settings.dcAddress", L"dc.example:443");
    // The quote in the token is there to see the escaping: the property keeps it single and the
    // text doubles it.
    registration->SetProperty("settings.regToken", L"reg\"token");
    auto proxy = specification_->Get(L"httpProxy");
    proxy->SetProperty("settings.mode", L"custom");
    proxy->SetProperty("settings.address", L"proxy.lan:3128");
    proxy->SetProperty("settings.login", L"bob");
    // Letters outside ASCII show which encoding is applied before the password is passed on.
    proxy->SetProperty("settings.password", L"Grüße");
    specification_->Get(L"product")->SetProperty("settings.antiTamperPassword", L"keep-out");
  }

  // A fresh factory is made for each call because the mode is fixed when it is constructed. The
  // specification and the fakes are shared, so changes made in SetUp are seen by it.
  MsiProperties Generate(int mode, const std::wstring& package) {
    CommonMsiPropertiesGeneratorsFactory factory(mode, specification_, expert_, modes_);
    return GenerateMsiProperties(factory, GetMsiPropertiesGeneratorKeys(*specification_), package);
  }

  SpecificationPtr specification_ = SampleUnits();
  std::shared_ptr<OperationsTest::FakeComponentExpert> expert_ = std::make_shared<OperationsTest::FakeComponentExpert>();
  std::shared_ptr<OperationsTest::FakeInstallationModeService> modes_ =
      std::make_shared<OperationsTest::FakeInstallationModeService>();
};

TEST_F(SampleUnitsPropertiesTest, AgentCoreInstallation) {
  // The order follows the generator keys in the sample units. The proxy address proxy.lan:3128 is
  // split into a host and a port, and the password Grüße appears as the Base64 form of its UTF-8
  // bytes.
  const MsiProperties expected{
      {L"REGISTRATION_ADDRESS", L"dc.example:443", false},
      {L"REGISTRATION_TOKEN", L"reg\"token", true},
      {L"REGISTRATION_CA_SYSTEM", L"1", false},
      {L"HTTP_PROXY_ADDRESS", L"proxy.lan", false},
      {L"HTTP_PROXY_PORT", L"3128", false},
      {L"HTTP_PROXY_LOGIN", L"bob", false},
      {L"HTTP_PROXY_PASSWORD_ENCODED", L"R3LDvMOfZQ==", true},
      {L"HTTP_PROXY_USE_FOR_INTERNAL_COMMUNICATIONS", L"0", false},
      {L"USE_SYSTEM_ACCOUNT", L"1", false},
      {L"ADDLOCAL", L"AgentCore,CommandLine", false},
      {L"TARGETDIR", L"C:\\Program Files\\Quorbel", false},
      {L"CURRENT_LANGUAGE", L"en", false},
      {L"WHITE_LABELING", L"0", false},
      {L"ANTI_TAMPER_PASSWORD", L"keep-out", true},
      {L"ENABLE_COMMON_ERRORS", L"1", false},
      {L"REBOOT", L"ReallySuppress", false},
  };
  const MsiProperties properties = Generate(kMsiPropertiesForInstallation, L"AgentCore.msi");
  EXPECT_EQ(properties, expected);
  const std::wstring text = FormatMsiPropertiesText(properties);
  // The blanks on both sides make sure that the whole assignment is matched, closing quote
  // included.
  EXPECT_NE(text.find(L" REGISTRATION_TOKEN=\"reg\"\"token\" "), std::wstring::npos);
  // The hidden list is joined by semicolons and holds no blanks, so the text after the last blank
  // is exactly the final property.
  EXPECT_EQ(text.substr(text.rfind(L' ') + 1),
            L"MsiHiddenProperties=\"REGISTRATION_TOKEN;HTTP_PROXY_PASSWORD_ENCODED;ANTI_TAMPER_PASSWORD\"");
  for (const std::string& line : LogLines()) {
    // The proxy password is searched in its encoded form, because that is the value the property
    // holds and could be logged.
    for (const char* secret : {"reg\"token", "R3LDvMOfZQ==", "keep-out"}) {
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
  }
}

// The list also has no ENABLE_COMMON_ERRORS, which the transform mode leaves out. What remains
// does not depend on the package.
TEST_F(SampleUnitsPropertiesTest, OtherPackageInATransform) {
  // TrayMonitor holds no unit of these settings and is not installed.
  EXPECT_EQ(Generate(kMsiPropertiesForTransform, L"TrayMonitor.msi"),
            (MsiProperties{{L"CURRENT_LANGUAGE", L"en", false},
                           {L"WHITE_LABELING", L"0", false},
                           {L"ANTI_TAMPER_PASSWORD", L"keep-out", true},
                           {L"REBOOT", L"ReallySuppress", false}}));
}

}  // namespace
