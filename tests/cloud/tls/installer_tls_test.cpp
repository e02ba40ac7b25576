// The installer's cloud clients verify the account server against the
// extracted CA bundle, found by its Windows path on the machine, or against
// the machine's roots when the bundle holds no certificate.

#include "cloud/tls/installer_tls.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "cloud/installation_files/web_installation_files_location.h"
#include "cloud/stand_in/cloud_fixture.h"
#include "support/log_capture.h"
#include "files/zip/module_zip.h"
#include "platform/security/cert_store.h"
#include "platform/files/drive_map.h"
#include "support/file_text.h"
#include "support/machine_fixture.h"

namespace {

using CloudTest::Received;
using CloudTest::Reply;

// The three flags are the ways a connection can be accepted; in the rows below, answered is true
// when one of them is set.
struct TrustCase {
  const char* name;
  bool bundleHoldsTheCa;
  bool rootHoldsTheCa;
  bool skipVerification;
  bool answered;
};

class InstallerTlsTest : public CloudTest::HttpsServiceTest, public ::testing::WithParamInterface<TrustCase> {
 protected:
  // The build's path is a string of the program's resource archive.
  static void SetUpTestSuite() { Files::InstallModuleZip(); }
};

TEST_P(InstallerTlsTest, DecidesWhetherTheAccountServerIsTrusted) {
  const TrustCase& c = GetParam();
  // A reply arrives only if the TLS handshake succeeds, so the address in it shows that the client
  // accepted the certificate.
  ORVA_REQUIRE_PEER(StartService(
      [](const Received&) { return Reply{200, R"({"installers_files":{"url":"https://files.example"}})"}; }));
  TestMachine machine;
  std::string hostBundle;
  // The client is given the Windows path, while the test has to write the file under the host path
  // it maps to.
  ASSERT_TRUE(Platform::WindowsPathToHost(std::wstring(L"C:\\Temp\\cert_bundle.pem"), hostBundle));
  std::filesystem::create_directories(std::filesystem::path(hostBundle).parent_path());
  // Without the CA the bundle is still created, but empty, so the client finds a file that holds
  // no certificate.
  TestSupport::WriteFile(hostBundle, c.bundleHoldsTheCa ? TestSupport::ReadFile(CaBundle()) : std::string());
  if (c.rootHoldsTheCa) {
    ASSERT_TRUE(Platform::CertAddToMachineStore("ROOT", NetTest::TestCa::Get().CaDer(), std::nullopt));
  }
  TestSupport::LogCapture log;
  const Vesk::TlsOptions tls =
      OrvaInstaller::MakeInstallerTls(c.skipVerification, [] { return std::string("C:\\Temp\\cert_bundle.pem"); });
  const std::wstring location = OrvaInstaller::GetWebInstallationFilesLocation("https://localhost", tls);
  // A refused certificate has to show as a location that does not begin with this address; an
  // exception out of the call would fail the test.
  EXPECT_EQ(c.answered, location.starts_with(L"https://files.example")) << log.All();
}

// The names become part of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, InstallerTlsTest,
                         ::testing::Values(TrustCase{"BundleByItsWindowsPath", true, false, false, true},
                                           TrustCase{"EmptyBundleLeavesTheMachinesRoots", false, true, false, true},
                                           TrustCase{"NobodyTrustsTheServer", false, false, false, false},
                                           TrustCase{"OptionTurnsVerificationOff", false, false, true, true}),
                         [](const ::testing::TestParamInfo<TrustCase>& info) { return std::string(info.param.name); });

}  // namespace
