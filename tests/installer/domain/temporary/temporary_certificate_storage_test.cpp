/*
 * Checks that a certificate storage extracts into a folder that disappears with it, and that the
 * constructor's flag decides what GetPath gives: the path of a bundle file for false, a folder
 * path ending in a backslash for true. The last test checks the root of the system drive.
 */
#include "installer/domain/temporary/temporary_certificate_storage.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/strings/text_conversion.h"
#include "installer/domain/domain_test_support.h"
#include "platform/files/drive_map.h"

namespace EnterpriseInstaller {
namespace {

using DomainTest::FilesTest;

std::string HostOf(const std::string& utf8Path) { return DomainTest::HostOf(Common::Utf8ToWString(utf8Path)); }

TEST_F(FilesTest, CertificateBundleIsExtractedAndGoesWithTheStorage) {
  DomainTest::UseTestModuleZip();
  // Declared outside the inner scope, whose end destroys the storage, so the path can still be
  // looked up afterwards.
  std::string bundle;
  {
    TemporaryCertificateStorage storage(false);
    const std::string path = storage.GetPath();
    // "cert_bundle.pem" has 15 characters. On a shorter path the subtraction below would wrap
    // around and substr would throw.
    ASSERT_GT(path.size(), 15u);
    EXPECT_EQ(path.substr(path.size() - 15), "cert_bundle.pem");
    bundle = HostOf(path);
    EXPECT_EQ(DomainTest::ReadFile(bundle), DomainTest::kCertBundle);
  }
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(bundle).parent_path()))
      << "the folder goes with the storage";
}

TEST_F(FilesTest, IndividualCertificatesWithoutAListLeaveAnEmptyFolder) {
  DomainTest::UseTestModuleZip();
  TemporaryCertificateStorage storage(true);
  const std::string path = storage.GetPath();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.back(), '\\');
  EXPECT_TRUE(std::filesystem::is_empty(HostOf(path)));
}

TEST(SystemDriveRoot, IsTheSystemFoldersDrive) {
  TestMachine machine;
  EXPECT_EQ(SystemDriveRoot(), L"C:\\");
}

}  // namespace
}  // namespace EnterpriseInstaller
