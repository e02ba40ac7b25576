// Every package and cabinet of the set carries an Authenticode signature by
// the maker's signing name under the samples' test CA; the prerequisite
// carries the appended module signature and runs as its command line says.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "samples/samples_support.h"
#include "support/build_paths.h"
#include "support/peer_fixture.h"
#include "support/scoped_environment.h"

namespace SamplesTest {
namespace {

const char kMarker[] = "~Module signature appended~\n";

Output Verify(const std::string& path, const std::string& ca = CaDir() + "/ca.pem") {
  return RunTool({"osslsigncode", "verify", "-CAfile", ca, "-in", path});
}

TEST(SampleSignatures, PackagesAndCabinetsVerifyAsSignedByTheMaker) {
  SAMPLES_REQUIRE("osslsigncode", "msiinfo");
  NetTest::TempFolder scratch;
  std::vector<std::string> signedFiles = {File("AgentCore.msi"), File("AgentForWindows.msi"),
                                          File("TrayMonitor.msi"), File("AgentForWindows.cab")};
  // The embedded cabinets are signed too, before their packages were.
  for (const auto& [package, cabinet] : {std::pair{"AgentCore.msi", "core.cab"}, {"TrayMonitor.msi", "tray.cab"}}) {
    const std::string out = scratch.Path() + "/" + cabinet;
    ASSERT_EQ(RunTool({"/bin/sh", "-c", "msiinfo extract \"$0\" \"$1\" > \"$2\"", package, cabinet, out}).status, 0);
    signedFiles.push_back(out);
  }
  for (const std::string& path : signedFiles) {
    const Output verify = Verify(path);
    EXPECT_EQ(verify.status, 0) << path << "\n" << verify.text;
    EXPECT_NE(verify.text.find("Subject: /CN=" ORVA_SIGNING_NAME "\n"), std::string::npos) << path << verify.text;
  }
}

// The verification the tests rely on tells a good file from a bad one.
TEST(SampleSignatures, ChangedBytesAndAnotherCaFailVerification) {
  SAMPLES_REQUIRE("osslsigncode", "openssl");
  NetTest::TempFolder scratch;
  std::string cabinet = ReadBytes(File("AgentForWindows.cab"));
  cabinet[cabinet.size() / 3] ^= 0x01;  // inside the compressed data, before the signature
  NetTest::WriteFile(scratch.Path() + "/changed.cab", cabinet);
  EXPECT_NE(Verify(scratch.Path() + "/changed.cab").status, 0);

  const std::string other = scratch.Path() + "/other.pem";
  ASSERT_EQ(RunTool({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", scratch.Path() + "/other.key",
                 "-out", other, "-days", "1", "-subj", "/CN=Other CA"}).status, 0);
  EXPECT_NE(Verify(File("TrayMonitor.msi"), other).status, 0);
}

TEST(SamplePrerequisite, CarriesTheModuleSignature) {
  SAMPLES_REQUIRE("openssl");
  const std::string bytes = ReadBytes(File("OrvaRuntimeSetup.exe"));
  const std::size_t marker = sizeof kMarker - 1;
  ASSERT_GT(bytes.size(), marker + 12);
  ASSERT_EQ(bytes.substr(bytes.size() - marker), kMarker);
  // The 12-byte record before the marker ends with the signature's length, big-endian.
  const std::string record = bytes.substr(bytes.size() - marker - 12, 12);
  EXPECT_EQ(record[2], 2) << "id type PKCS#7";
  std::uint32_t length = 0;
  for (int i = 8; i < 12; ++i) length = (length << 8) | static_cast<std::uint8_t>(record[i]);
  ASSERT_LT(length, bytes.size() - marker - 12);
  const std::size_t contentSize = bytes.size() - marker - 12 - length;

  // The signed content is the program the build made, unchanged.
  EXPECT_EQ(bytes.substr(0, contentSize), ReadBytes(TestSupport::SamplesDir() + "/orva_runtime_setup"));

  NetTest::TempFolder scratch;
  NetTest::WriteFile(scratch.Path() + "/content", bytes.substr(0, contentSize));
  NetTest::WriteFile(scratch.Path() + "/signature.der", bytes.substr(contentSize, length));
  const Output verify = RunTool({"openssl", "cms", "-verify", "-binary", "-inform", "DER", "-in", "signature.der",
                             "-content", "content", "-CAfile", CaDir() + "/ca.pem", "-purpose", "any", "-out",
                             "/dev/null"},
                            scratch.Path());
  EXPECT_EQ(verify.status, 0) << verify.text;
  const Output signer = RunTool({"openssl", "pkcs7", "-inform", "DER", "-in", "signature.der", "-print_certs", "-noout"},
                            scratch.Path());
  EXPECT_NE(signer.text.find("subject=CN = " ORVA_SIGNING_NAME "\n"), std::string::npos) << signer.text;

  NetTest::WriteFile(scratch.Path() + "/content", bytes.substr(0, contentSize - 1) + "!");
  EXPECT_NE(RunTool({"openssl", "cms", "-verify", "-binary", "-inform", "DER", "-in", "signature.der", "-content",
                 "content", "-CAfile", CaDir() + "/ca.pem", "-purpose", "any", "-out", "/dev/null"},
                scratch.Path())
                .status,
            0);
}

// The prerequisite's command line of resource.xml, with its log placeholder
// filled in, runs the signed program in the installation files' folder.
TEST(SamplePrerequisite, RunsAsItsCommandLineSays) {
  SAMPLES_REQUIRE();
  std::string command;
  for (const Unit& unit : ReadUnits(File("resource.xml"))) {
    if (unit.count("exe.commandLine") != 0) command = unit.at("exe.commandLine");
  }
  ASSERT_EQ(command, "OrvaRuntimeSetup.exe /quiet /norestart /log {LogFile}");
  NetTest::TempFolder scratch;
  // The program registers itself on the machine: a machine of the test's own.
  TestSupport::ScopedEnvironment machine("ORVA_MACHINE_ROOT", scratch.Path() + "/machine");
  const std::string log = scratch.Path() + "/OrvaRuntimeSetup.exe.log";
  EXPECT_EQ(RunTool({File("OrvaRuntimeSetup.exe"), "/quiet", "/norestart", "/log", log}).status, 0);
  EXPECT_EQ(ReadBytes(log), "Orva Runtime Components " ORVA_VERSION ": installed\n");

  const std::vector<std::pair<std::vector<std::string>, int>> cases = {
      {{"/quiet", "/exit", "3010"}, 3010 & 0xFF},  // Linux exit codes keep 8 bits
      {{"/quiet", "/exit", "5"}, 5},
      {{"/unknown"}, 87},
  };
  for (const auto& [arguments, status] : cases) {
    std::vector<std::string> run = {File("OrvaRuntimeSetup.exe")};
    run.insert(run.end(), arguments.begin(), arguments.end());
    EXPECT_EQ(RunTool(run).status, status) << arguments.back();
  }
}

}  // namespace
}  // namespace SamplesTest
