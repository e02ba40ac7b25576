// The checks the installer makes of a prepared installation file accept the
// signed files of the set on a machine that trusts the samples' CA: the
// Authenticode verdict, then the signer's simple display name compared with
// the maker's signing name.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/trust/cert_name.h"
#include "platform/security/cert_store.h"
#include "platform/files/drive_map.h"
#include "platform/trust/file_signature.h"
#include "platform/trust/win_trust.h"
#include "samples/samples_support.h"
#include "support/machine_fixture.h"
#include "support/peer_fixture.h"

namespace SamplesTest {
namespace {

using namespace Platform;

const std::vector<std::string> kSignedFiles = {"AgentCore.msi", "AgentForWindows.msi", "TrayMonitor.msi",
                                               "AgentForWindows.cab", "OrvaRuntimeSetup.exe"};

std::uint32_t Trust(const std::string& name) {
  const std::wstring path = HostPathToWindows(File(name));
  WINTRUST_FILE_INFO file;
  file.pcwszFilePath = path.c_str();
  WINTRUST_DATA data;
  data.pFile = &file;
  data.dwStateAction = WTD_STATEACTION_VERIFY;
  const std::uint32_t result = WinVerifyTrust(nullptr, &WINTRUST_ACTION_GENERIC_VERIFY_V2, &data);
  data.dwStateAction = WTD_STATEACTION_CLOSE;
  WinVerifyTrust(nullptr, &WINTRUST_ACTION_GENERIC_VERIFY_V2, &data);
  return result;
}

std::wstring SignerName(const std::string& name) {
  const CERT_CONTEXT* certificate = nullptr;
  if (MsiGetFileSignatureInformation(HostPathToWindows(File(name)).c_str(), 0, &certificate, nullptr, nullptr) != 0) {
    return L"(no signer)";
  }
  wchar_t text[256] = {};
  CertGetNameStringW(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, text, 256);
  CertFreeCertificateContext(certificate);
  return text;
}

class SampleTrust : public ::testing::Test {
 protected:
  void SetUp() override {
    SAMPLES_REQUIRE("openssl");
    NetTest::TempFolder scratch;
    const std::string der = scratch.Path() + "/ca.der";
    ASSERT_EQ(RunTool({"openssl", "x509", "-in", CaDir() + "/ca.pem", "-outform", "DER", "-out", der}).status, 0);
    const std::string bytes = ReadBytes(der);
    caDer_.assign(bytes.begin(), bytes.end());
  }
  std::vector<std::uint8_t> caDer_;
};

TEST_F(SampleTrust, SignedFilesPassTheInstallersChecks) {
  TestMachine machine;
  ASSERT_TRUE(CertAddToMachineStore("ROOT", caDer_, std::nullopt));
  const std::wstring maker = L"" ORVA_SIGNING_NAME;
  for (const std::string& name : kSignedFiles) {
    EXPECT_EQ(Trust(name), 0u) << name;
    EXPECT_EQ(SignerName(name), maker) << name;
  }
}

// The signatures carry the signer's certificate only, so without the CA
// no chain can be built.
TEST_F(SampleTrust, AMachineWithoutTheSamplesCaRejectsThem) {
  TestMachine machine;
  for (const std::string& name : kSignedFiles) EXPECT_EQ(Trust(name), CERT_E_CHAINING) << name;
}

}  // namespace
}  // namespace SamplesTest
