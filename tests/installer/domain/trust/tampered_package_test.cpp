// A signed package changed in any part of its file fails the trust check,
// not only where the signature's digest reads: the digest covers the
// streams' contents, so the places between them (slack, free space, the
// header, the directory's fixed fields) are checked for what the format
// puts there.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/error/error.h"
#include "installer/domain/trust/file_trust.h"
#include "platform/drive_map.h"
#include "support/file_text.h"
#include "support/sample_machine.h"

namespace {

constexpr std::uint32_t kTrustFailed = 0x0176001E;
constexpr std::size_t kSector = 512;

std::uint32_t Get32(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

// Where the parts of a compound file lie (sector size 512, as in the set).
struct Layout {
  explicit Layout(const std::string& file)
      : fatSectors(Get32(file, 0x2C)),
        fat(kSector + Get32(file, 0x4C) * kSector),
        directory(kSector + Get32(file, 0x30) * kSector),
        sectors(file.size() / kSector - 1) {}
  std::size_t fatSectors;
  std::size_t fat;        // offset of the first FAT sector
  std::size_t directory;  // offset of the first directory sector (the root's entry)
  std::size_t sectors;
};

class TamperedPackage : public ::testing::Test {
 protected:
  void SetUp() override {
    ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
    ASSERT_TRUE(TestSupport::TrustSamplesCa());
    EnterpriseInstaller::ResetTrustSkipDecisionForTesting();
    original_ = TestSupport::ReadFile(TestSupport::SamplesFile("AgentCore.msi"));
    ASSERT_GT(original_.size(), 4 * kSector);
    ready_ = true;
  }
  void TearDown() override { EnterpriseInstaller::ResetTrustSkipDecisionForTesting(); }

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

  TestMachine machine_;
  std::string original_;
  bool ready_ = false;
};

TEST_F(TamperedPackage, OneChangedByteAnywhereFailsTheCheck) {
  if (!ready_) return;
  ASSERT_EQ(Check(original_), 0u) << "the untouched package must pass";
  const Layout at(original_);
  const std::size_t stream = 128;  // the directory's second entry, a stream
  const struct {
    const char* where;
    std::size_t offset;
  } cases[] = {
      {"file signature", 0},
      {"header class id", 9},
      {"header minor version", 0x18},
      {"header reserved field", 0x23},
      {"header transaction signature", 0x34},
      {"unused DIFAT slot", 0x4C + 4 * at.fatSectors},
      {"stream content at the start of the mini stream", kSector + 10},
      {"slack after a stream in the mini stream", 600},
      {"FAT entry of a sector beyond the file", at.fat + 4 * at.sectors},
      {"FAT mark of the FAT sector", at.fat + 4 * ((at.fat - kSector) / kSector)},
      {"root entry's name", at.directory + 2},
      {"root entry's sibling", at.directory + 0x44},
      {"root entry's state bits", at.directory + 0x60},
      {"root entry's times", at.directory + 0x64},
      {"stream entry's colour", at.directory + stream + 0x43},
      {"stream entry's child", at.directory + stream + 0x4C},
      {"stream entry's class id", at.directory + stream + 0x50},
      {"stream entry's times", at.directory + stream + 0x70},
      {"stream entry's size, high half", at.directory + stream + 0x7C},
      {"stream entry's name after its end", at.directory + stream + 62},
      {"last byte of the file", original_.size() - 1},
  };
  for (const auto& c : cases) {
    ASSERT_LT(c.offset, original_.size()) << c.where;
    std::string tampered = original_;
    tampered[c.offset] = static_cast<char>(tampered[c.offset] ^ 0xFF);
    EXPECT_EQ(Check(tampered), kTrustFailed) << c.where << " at " << c.offset;
  }
}

TEST_F(TamperedPackage, BytesAddedAtTheEndFailTheCheck) {
  if (!ready_) return;
  const std::string sector(kSector, 'x');
  for (const std::string& added : {std::string("x"), sector}) {
    EXPECT_EQ(Check(original_ + added), kTrustFailed) << added.size() << " bytes";
  }
}

}  // namespace
