// The errors each source on disk raises: code, text filled with the names
// the text promises, and the cause where there is one.

#include <gtest/gtest.h>

#include <functional>

#include "files/paths/file_system_root.h"
#include "installer/domain/domain_test_support.h"
#include "installer/domain/files/directory_installation_files.h"
#include "installer/domain/files/embedded_installation_files.h"
#include "installer/domain/files/installation_files_errors.h"
#include "installer/domain/files/zip_installation_files.h"

namespace EnterpriseInstaller {
namespace {

using SourceErrorsTest = DomainTest::FilesTest;

// The three sources are built once and outlive the table, because its lambdas capture them by
// reference. Cases about a failing constructor build their source inside the lambda, so the error
// is thrown where Raised can catch it.
TEST_F(SourceErrorsTest, EachSourceErrorCarriesItsTextAndCause) {
  DomainTest::WriteHostFile(Host("folder/a.txt"), "a");
  DomainTest::WriteHostFile(Host("plain.zip"), "not an archive at all");
  DomainTest::WriteZip(Host("files.zip"), {{"a.txt", "a"}});
  // Has to come before the embedded source is used, since that source reads its entries from the
  // test module.
  DomainTest::UseTestModuleZip();
  const std::wstring folder = WinPath("folder");
  const std::wstring zip = WinPath("files.zip");
  DirectoryInstallationFiles directory(folder);
  ZipInstallationFiles archive(zip);
  EmbeddedInstallationFiles embedded;
  // The expected texts use the location the source itself reports, as the path of the running
  // program is not known in advance.
  const std::wstring program = embedded.GetLocation(L"");
  const std::wstring folderPath = directory.GetLocation(L"");

  struct Case {
    const char* what;
    std::function<void()> call;
    std::uint32_t code;
    std::wstring text;
    // Tells only whether a cause is set, not which one. Errors passed up from a lower layer have
    // one; a file that is not an archive, or a name refused for leaving the folder, has none.
    bool cause;
  };
  // The embedded source treats a missing entry in two ways: Open raises the extract error without
  // a cause, while Extract raises the "not found" error with a cause. Callers that look at the
  // code have to expect both.
  const Case cases[] = {
      {"zip file missing", [&] { ZipInstallationFiles(WinPath("missing.zip")); }, kFilesZipFileOpenFailed,
       L"Failed to open file '" + WinPath("missing.zip") + L"'.", true},
      {"zip file not an archive", [&] { ZipInstallationFiles(WinPath("plain.zip")); }, kFilesNotZipArchive,
       L"Failed to open file '" + WinPath("plain.zip") + L"'.", false},
      {"zip entry missing", [&] { archive.Open(L"b.txt"); }, kFilesExtractFailed,
       L"Failed to extract file 'b.txt' from '" + zip + L"'.", true},
      {"zip extract of a missing entry", [&] { archive.Extract(L"b.txt", nullptr); }, kFilesExtractFailed,
       L"Failed to extract file 'b.txt' from '" + zip + L"'.", true},
      {"folder with an invalid path", [&] { DirectoryInstallationFiles(L"C:\\bad|name"); }, kFilesFolderOpenFailed,
       L"Failed to open folder 'C:\\bad|name'.", true},
      {"folder file missing", [&] { directory.Open(L"b.txt"); }, kFilesFileInFolderOpenFailed,
       L"Failed to open file 'b.txt' in folder '" + folderPath + L"'.", true},
      {"folder name leaving it", [&] { directory.Open(L"../x"); }, kFilesFileInFolderOpenFailed,
       L"Failed to open file '../x' in folder '" + folderPath + L"'.", false},
      {"embedded entry missing", [&] { embedded.Open(L"b.txt"); }, kFilesExtractFailed,
       L"Failed to extract file 'b.txt' from '" + program + L"'.", false},
      {"embedded extract of a missing entry", [&] { embedded.Extract(L"b.txt", nullptr); }, kFilesNotFound,
       L"File 'b.txt' obtained by the loader can be found neither locally nor on the web.", true},
  };
  for (const Case& c : cases) {
    Common::Error error = DomainTest::Raised(c.call);
    EXPECT_EQ(error.GetCode(), c.code) << c.what << ": " << error.GetFullTextUtf8();
    EXPECT_EQ(error.GetText(), c.text) << c.what;
    EXPECT_EQ(error.GetCause().IsSet(), c.cause) << c.what;
  }
  // An embedded or zip source answers with its container for a named file too. The name is not
  // looked up: "x" is not an entry the test relies on, and the answer is still the program. A
  // folder source joins the name instead.
  EXPECT_EQ(embedded.GetLocation(L"x"), program);
  EXPECT_FALSE(program.empty());
  EXPECT_EQ(archive.GetLocation(L"a.txt"), zip);
}

// Without a target, Extract on a folder copies nothing and returns the path of the file in place.
// It does not check that the file is there, so a missing one shows up only when the path is used;
// Open on the same name would raise.
TEST_F(SourceErrorsTest, FolderExtractWithoutTargetJoinsThePathWithoutLooking) {
  std::filesystem::create_directories(Host("folder"));
  DirectoryInstallationFiles directory(WinPath("folder"));
  EXPECT_EQ(directory.Extract(L"missing.msi", nullptr), directory.GetLocation(L"missing.msi"));
  EXPECT_EQ(directory.GetLocation(L"missing.msi"), WinPath("folder") + L"\\missing.msi");
}

}  // namespace
}  // namespace EnterpriseInstaller
