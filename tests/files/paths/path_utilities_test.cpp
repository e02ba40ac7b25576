/*
 * Tests the existence check, the lookup of well-known directories by number, and the joining of
 * path parts. The first two run on the emulated machine, whose drive and environment supply the
 * expected paths. Failures arrive as thrown errors, so those tests catch them and look at the
 * code, the text, the parameters and the cause underneath.
 */
#include "files/paths/path_utilities.h"

#include "core/fileobj/file_object_errors.h"
#include "files/files_test_support.h"
#include "platform/files/path_system.h"

namespace {

using FileUtils::FileExist;
using FileUtils::JoinPath;
using FileUtils::QueryDirectoryFullPathByID;

class PathUtilitiesTest : public FilesTest::MachineTest {};

TEST_F(PathUtilitiesTest, FileExistAnswersForFilesFoldersAndMissingEntries) {
  std::filesystem::create_directories(Host("folder"));
  FilesTest::WriteHostFile(Host("folder/file.txt"), "x");
  struct Case {
    std::wstring path;
    bool exists;
  };
  // Names match without regard to case. One missing folder level still gives a plain false, and so
  // does a name with a forbidden character.
  const std::vector<Case> cases = {
      {Win("folder/file.txt"), true},
      {Win("folder"), true},
      {Win("FOLDER/FILE.TXT"), true},
      {Win("folder/missing.txt"), false},
      {Win("missing/x"), false},
      {L"C:\\Windows\\Temp", true},
      {Win("folder/a<b"), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileExist(c.path), c.exists) << Platform::Utf16UnitsToUtf8(c.path);
  }
}

TEST_F(PathUtilitiesTest, FileExistThrowsWhenItCannotDecide) {
  // Two missing levels: the file layer answers "The specified file path does not exist.".
  const std::wstring path = Win("missing/deeper/still/x");
  try {
    FileExist(path);
    FAIL() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), FileUtils::kCannotStat);
    EXPECT_EQ(error.GetText(), L"Cannot stat file.");
    EXPECT_EQ(FilesTest::PathParam(error), path);
    // The error of the file layer is kept as the cause, so a caller can still learn why the check
    // was undecided.
    EXPECT_EQ(error.GetCause().GetCode(), FileError::kPathNotFound);
    EXPECT_EQ(std::string(error.GetNode()->type->GetParamNames(error.GetNode())), "path,$module");
  }
}

TEST_F(PathUtilitiesTest, WellKnownDirectories) {
  wchar_t module[261];
  const std::uint32_t length = Platform::GetModuleFileNameW(nullptr, module, 261);
  const std::wstring program(module, length);
  // Cutting at the last backslash drops the backslash too, so the expected folder has none at its
  // end.
  const std::wstring programFolder = program.substr(0, program.rfind(L'\\'));
  struct Case {
    std::int32_t id;
    std::wstring path;
  };
  // The closing backslash differs by directory: the temporary and common data folders have one,
  // while the program folders and the branded folder do not. Code that appends a name has to allow
  // for both.
  const std::vector<Case> cases = {
      {FileUtils::kModuleDirectory, programFolder},
      {FileUtils::kExecutableDirectory, programFolder},
      {FileUtils::kTempDirectory, L"C:\\Windows\\TEMP\\"},
      {FileUtils::kCommonAppData, L"C:\\ProgramData\\"},
      {FileUtils::kCommonAppDataBrand, L"C:\\ProgramData\\Quorbel"},
  };
  for (const Case& c : cases) EXPECT_EQ(QueryDirectoryFullPathByID(c.id), c.path) << c.id;

  const std::wstring roaming = QueryDirectoryFullPathByID(FileUtils::kAppData);
  EXPECT_EQ(roaming.substr(roaming.size() - 17), L"\\AppData\\Roaming\\");
  EXPECT_EQ(QueryDirectoryFullPathByID(FileUtils::kAppDataBrand), roaming + L"Quorbel");
  const std::wstring current = QueryDirectoryFullPathByID(FileUtils::kCurrentDirectory);
  EXPECT_EQ(current.back(), L'\\');

  // Both names are appended with a single backslash before each, although the branded folder ends
  // without one.
  EXPECT_EQ(FileUtils::MakeFullPathByID(FileUtils::kCommonAppDataBrand, L"ServiceManager", L"showerrors.progress"),
            L"C:\\ProgramData\\Quorbel\\ServiceManager\\showerrors.progress");

  // Numbers on either side of the valid range are refused with an error that carries a code but no
  // text.
  for (std::int32_t bad : {8, -1}) {
    try {
      QueryDirectoryFullPathByID(bad);
      // Unlike FAIL, this does not leave the function, so the second number is tried as well.
      ADD_FAILURE() << bad;
    } catch (const Common::Error& error) {
      EXPECT_EQ(error.GetCode(), FileUtils::kBadDirectoryId);
      EXPECT_EQ(error.GetText(), L"");
    }
  }
}

TEST_F(PathUtilitiesTest, TheTemporaryDirectoryMustExistForItsLongForm) {
  // The lookup turns the temporary path into its long form, which needs the folder on disk. With
  // it gone the lookup throws, and the cause holds the system's file-not-found code.
  std::filesystem::remove_all(DriveC() + "/Windows/Temp");
  try {
    QueryDirectoryFullPathByID(FileUtils::kTempDirectory);
    FAIL() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), FileUtils::kBadDirectoryId);
    EXPECT_EQ(FilesTest::WindowsCause(error), Platform::Win32::ERROR_FILE_NOT_FOUND);
  }
}

TEST(JoinPath, Joins) {
  struct Case {
    std::wstring base, name, joined;
  };
  // Only a backslash counts as a separator: after C:/dir/ another one is added. An empty base gets
  // one too, so the result is \a and not a.
  const std::vector<Case> cases = {
      {L"C:\\dir\\", L"a", L"C:\\dir\\a"},
      {L"C:\\dir", L"a", L"C:\\dir\\a"},
      {L"C:/dir/", L"a", L"C:/dir/\\a"},
      {L"", L"a", L"\\a"},
  };
  for (const Case& c : cases) EXPECT_EQ(JoinPath(c.base, c.name), c.joined);
  // A part that already ends in a backslash does not get a second one.
  EXPECT_EQ(JoinPath(L"x", L"sub\\", L"f"), L"x\\sub\\f");
  // A null name joins like an empty one and leaves the base with its separator. The cast gives the
  // null a pointer type.
  EXPECT_EQ(JoinPath(L"x", static_cast<const wchar_t*>(nullptr)), L"x\\");
}

}  // namespace
