// A signed package with a byte changed in the contents of any stream the
// signature's digest covers fails the trust check; the places are found
// through the compound-file reader, so they hold for any build of the
// samples. The sample packages keep every stream in the mini stream, so a
// copy with a large stream added and signed again covers regular sectors.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/error/error.h"
#include "installer/domain/trust/file_trust.h"
#include "platform/files/drive_map.h"
#include "support/build_paths.h"
#include "support/file_text.h"
#include "support/package_streams.h"
#include "support/sample_machine.h"
#include "support/spawn.h"

namespace {

constexpr std::uint32_t kTrustFailed = 0x0176001E;
constexpr std::size_t kLargeStream = 9000;  // above the mini stream's cutoff, not a whole number of sectors

struct Package {
  std::string name;
  std::string bytes;
  std::vector<TestSupport::PackageStream> streams;
};

class TamperedPackage : public ::testing::Test {
 protected:
  void SetUp() override {
    ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
    ASSERT_TRUE(TestSupport::TrustSamplesCa());
    EnterpriseInstaller::ResetTrustSkipDecisionForTesting();
    packages_.push_back({"AgentCore.msi", TestSupport::ReadFile(TestSupport::SamplesFile("AgentCore.msi")), {}});
    ASSERT_NO_FATAL_FAILURE(AddLargeStreamCopy());
    for (Package& package : packages_) {
      package.streams = TestSupport::PackageStreams(package.bytes);
      ASSERT_FALSE(package.streams.empty()) << package.name << " is not a readable compound file";
    }
    ready_ = true;
  }
  void TearDown() override { EnterpriseInstaller::ResetTrustSkipDecisionForTesting(); }

  // AgentCore.msi with a stream of kLargeStream bytes added, signed again by the samples' signer.
  void AddLargeStreamCopy() {
    const std::string copy = machine_.Folder() + "/large.msi";
    const std::string payload = machine_.Folder() + "/payload.bin";
    std::string bytes(kLargeStream, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 256);
    TestSupport::WriteFile(payload, bytes);
    TestSupport::WriteFile(copy, packages_[0].bytes);
    const std::string ca = TestSupport::SamplesDir() + "/ca";
    const std::vector<std::vector<std::string>> steps = {
        {"msibuild", copy, "-a", "Payload", payload},
        {"osslsigncode", "sign", "-certs", ca + "/signer.pem", "-key", ca + "/signer.key", "-h", "sha256", "-in",
         copy, "-out", copy + ".signed"}};
    for (const auto& step : steps) {
      const TestSupport::ProgramResult result = TestSupport::RunProgram(step);
      ASSERT_EQ(result.exitCode, 0) << step[0] << ": " << result.output << result.errors;
    }
    packages_.push_back({"AgentCore.msi with a large stream", TestSupport::ReadFile(copy + ".signed"), {}});
  }

  // The code the signature check raises for the bytes; 0 when it passes.
  std::uint32_t Check(const std::string& bytes) {
    const std::string host = machine_.Folder() + "/package.msi";
    TestSupport::WriteFile(host, bytes);
    try {
      EnterpriseInstaller::VerifyInstallationFileTrust(Platform::HostPathToWindows(host),
                                                       EnterpriseInstaller::TrustCheck::kSignature);
      return 0;
    } catch (const Common::Error& error) {
      return error.GetCode();
    }
  }

  // The code for the package with the byte at offset inverted.
  std::uint32_t CheckFlipped(const Package& package, std::uint64_t offset) {
    std::string tampered = package.bytes;
    tampered.at(offset) = static_cast<char>(tampered[offset] ^ 0xFF);
    return Check(tampered);
  }

  TestMachine machine_;
  std::vector<Package> packages_;
  bool ready_ = false;
};

TEST_F(TamperedPackage, OneChangedByteInAnyDigestedStreamFailsTheCheck) {
  if (!ready_) return;
  bool mini = false;
  bool regular = false;
  for (const Package& package : packages_) {
    SCOPED_TRACE(package.name);
    ASSERT_EQ(Check(package.bytes), 0u) << "the untouched package must pass";
    for (const TestSupport::PackageStream& stream : package.streams) {
      if (stream.signature) continue;
      mini |= stream.mini;
      regular |= !stream.mini;
      const struct {
        const char* part;
        std::uint64_t index;
      } bytes[] = {{"first", 0}, {"middle", stream.size / 2}, {"last", stream.size - 1u}};
      for (const auto& byte : bytes) {
        const std::uint64_t offset = stream.Offset(byte.index);
        EXPECT_EQ(CheckFlipped(package, offset), kTrustFailed)
            << byte.part << " byte of " << (stream.mini ? "mini" : "regular") << " stream " << stream.name << " at "
            << offset;
      }
    }
  }
  EXPECT_TRUE(mini) << "no stream in the mini stream was changed";
  EXPECT_TRUE(regular) << "no stream in regular sectors was changed";
}

TEST_F(TamperedPackage, AChangedByteInSlackAfterAStreamStillVerifies) {
  if (!ready_) return;
  // The signature covers the streams' contents, not the unused rest of their last sectors.
  const struct {
    const char* where;
    bool mini;
    std::uint32_t unit;
  } kinds[] = {{"mini stream", true, 64}, {"regular sectors", false, 512}};
  const Package& package = packages_.back();
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.where);
    const TestSupport::PackageStream* slacked = nullptr;
    for (const TestSupport::PackageStream& stream : package.streams)
      if (!stream.signature && stream.mini == kind.mini && stream.size % kind.unit != 0) slacked = &stream;
    ASSERT_NE(slacked, nullptr) << "the package must have a stream that ends inside its last sector";
    const std::uint64_t slack = slacked->End();
    for (const TestSupport::PackageStream& stream : package.streams)
      for (const auto& [offset, size] : stream.ranges)
        ASSERT_FALSE(slack >= offset && slack < offset + size) << "the slack byte lies in " << stream.name;
    EXPECT_EQ(CheckFlipped(package, slack), 0u) << "slack after " << slacked->name << " at " << slack;
  }
}

}  // namespace
