// With trust verification switched off on the machine, every file of a
// verified kind that passes unchecked is named in a warning.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/registry/registry_functions.h"
#include "installer/domain/trust/file_trust.h"
#include "platform/registry/registry.h"
#include "support/logging_test_support.h"
#include "support/machine_fixture.h"

namespace {

class TrustSkipWarning : public LoggingTest::ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    ASSERT_EQ(0, TuneCustom("capture", tracer_, Logging::INFORMATION));
    ASSERT_EQ(0, LoggingTest::Manager().SetDefaultChannel("capture"));
    EnterpriseInstaller::ResetTrustSkipDecisionForTesting();
  }
  void TearDown() override {
    EnterpriseInstaller::ResetTrustSkipDecisionForTesting();
    ManagerTest::TearDown();
  }

  TestMachine machine_;
  LoggingTest::RecordingTracer tracer_;
};

TEST_F(TrustSkipWarning, NamesEachUncheckedFileOfAVerifiedKind) {
  ASSERT_FALSE(Common::RegistryWriteValue(Platform::HKEY_LOCAL_MACHINE, L"SOFTWARE\\Quorbel\\Installer\\Debug",
                                          L"SkipFileTrustVerification", std::wstring(L"1"))
                   .IsSet());
  EnterpriseInstaller::VerifyInstallationFileTrust(L"C:\\nowhere\\Setup.exe", 3);  // missing, yet not checked
  EnterpriseInstaller::VerifyInstallationFileTrust(L"C:\\nowhere\\notes.txt", 3);  // never checked anyway
  const auto calls = tracer_.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].level, Logging::WARNING);
  EXPECT_EQ(calls[0].text, "file trust verification is off on this machine: 'C:\\nowhere\\Setup.exe' is not checked.");
}

}  // namespace
