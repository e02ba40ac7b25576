/*
 * Checks how a location string is turned into a source of installer files. Real entries are first
 * laid out on the host, then each location is passed to the factory, which must return a source of
 * the expected type or raise the expected code. Web locations are recognised by their prefix, the
 * others by what is found on disk.
 */
#include "installer/domain/files/installation_files_by_location.h"

#include <gtest/gtest.h>

#include "installer/domain/domain_test_support.h"
#include "installer/domain/files/installation_files_errors.h"
#include "installer/domain/retry/retry_policies.h"

namespace EnterpriseInstaller {
namespace {

using ByLocationTest = DomainTest::FilesTest;

TEST_F(ByLocationTest, LocationPicksTheWebOnlyForExactSchemesAndDiskSourcesByEntryKind) {
  std::filesystem::create_directories(Host("folder"));
  // The archive has no .zip extension and the plain text file does have one, so the table shows
  // that content decides, not the name.
  DomainTest::WriteZip(Host("files.dat"), {{"a.txt", "a"}});
  DomainTest::WriteHostFile(Host("plain.zip"), "plain");
  auto retry = std::make_shared<NullRetry>();
  struct Case {
    std::wstring location;
    int type;           // 0: raises
    std::uint32_t code;
  };
  const Case cases[] = {
      {L"https://files.example/{version}", LocationType::kWeb, 0},
      {L"http://127.0.0.1:1/files", LocationType::kWeb, 0},
      {L"HTTPS://files.example/", 0, kFilesLocationOpenFailed},
      {L"ftp://files.example/", 0, kFilesLocationOpenFailed},
      {WinPath("folder"), LocationType::kDirectory, 0},
      {WinPath("files.dat"), LocationType::kZip, 0},
      {WinPath("plain.zip"), 0, kFilesNotZipArchive},
      {WinPath("nothing"), 0, kFilesLocationOpenFailed},
  };
  for (const Case& c : cases) {
    std::shared_ptr<InstallationFiles> files;
    Common::Error error = DomainTest::Raised([&] { files = CreateInstallationFilesByLocation(c.location, "", retry); });
    if (c.type == 0) {
      EXPECT_EQ(error.GetCode(), c.code) << c.location.c_str() << ": " << error.GetFullTextUtf8();
      continue;
    }
    ASSERT_NE(files, nullptr) << c.location.c_str() << ": " << error.GetFullTextUtf8();
    // The empty name asks about the source as a whole, so no file has to exist in it.
    EXPECT_EQ(files->GetLocationType(L""), c.type) << c.location.c_str();
  }
  // Raised again to look at the text. A location where nothing exists has no underlying error to
  // report, so the cause must stay empty.
  Common::Error missing = DomainTest::Raised([&] { CreateInstallationFilesByLocation(WinPath("nothing"), "", retry); });
  EXPECT_EQ(missing.GetText(), L"Failed to open installer files in '" + WinPath("nothing") + L"'.");
  EXPECT_TRUE(missing.GetCause().IsEmpty());
}

}  // namespace
}  // namespace EnterpriseInstaller
