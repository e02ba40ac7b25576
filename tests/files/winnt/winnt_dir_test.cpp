/*
 * Runs the directory object through creating, removing, renaming, linking and listing, and through
 * drive, volume and registry queries. Files are planted and inspected with Host paths on the host,
 * while the object works with Windows names, so each side checks the other. An operation leaves
 * its outcome as an error on the directory, and TakeLastError fetches and clears it. Listings hold
 * an error of their own, where kEndOfFile is the normal end.
 */
#include "files/winnt/winnt_dir.h"

#include "core/fileobj/file_object_errors.h"
#include "files/paths/file_ioctl.h"
#include "files/paths/file_system_root.h"
#include "files/winnt/scratch_dir_test_support.h"
#include "platform/files/file_handle.h"
#include "platform/registry/registry.h"
#include "platform/files/volume.h"

#include <set>

namespace {

using FilesTest::FunctionParam;
using FilesTest::PathParam;
using FilesTest::WindowsCause;
namespace Win32 = Platform::Win32;

// Adds a way to drain a listing into a map, so that tests do not depend on the order of entries.
class WinntDirTest : public FilesTest::ScratchDirTest {
 protected:
  struct Entry {
    std::uint32_t type;
    std::uint64_t size;
    std::wstring target;  // empty: none
  };
  std::map<std::wstring, Entry> List(i_dir& directory) {
    std::map<std::wstring, Entry> entries;
    auto listing = directory.GetIterator();
    EXPECT_TRUE(listing);
    // The end of a listing is itself an error, so the loop stops at the end and at a real failure
    // alike; the check after it tells the two apart by demanding kEndOfFile.
    for (; listing && !listing->HasError(); listing->Next()) {
      // The target is null for entries that are not links, and a wstring cannot be built from
      // null, so it becomes an empty string.
      const wchar_t* target = listing->GetLinkTarget();
      entries[listing->GetName()] = {listing->GetType(), listing->GetSize(), target ? target : L""};
    }
    if (listing) {
      EXPECT_EQ(listing->GetLastError().GetCode(), FileError::kEndOfFile);
    }
    return entries;
  }
};

TEST_F(WinntDirTest, FailuresCarryTheCallThePathAndTheWindowsCause) {
  std::filesystem::create_directories(Host("full/inner"));
  std::filesystem::create_directories(Host("folder"));
  FilesTest::WriteHostFile(Host("file"), "x");
  struct Case {
    const char* what;
    std::function<void()> call;
    std::uint32_t code;
    std::string function;  // empty: a plain error without cause
    std::wstring path;
    std::uint32_t cause;
  };
  // Where a call takes two names, the reported path is the one at fault: the missing source for a
  // rename, the taken new name for a hard link. The number 145 is the Windows code for a directory
  // that is not empty. Refused names never reach Windows and so carry no function, path or cause.
  // The results of OpenI and CreateIO belong to the caller, and delete accepts null.
  const std::vector<Case> cases = {
      {"remove a missing file", [&] { dir_->Remove(L"missing"); }, FileError::kFileNotFound, "DeleteFileW",
       Long("missing"), Win32::ERROR_FILE_NOT_FOUND},
      {"remove a folder as a file", [&] { dir_->Remove(L"folder"); }, FileError::kAccessDenied, "DeleteFileW",
       Long("folder"), Win32::ERROR_ACCESS_DENIED},
      {"remove a folder that is not empty", [&] { dir_->RemoveDir(L"full"); }, FileError::kDeleteFailed,
       "RemoveDirectoryW", Long("full"), 145},
      {"create a folder that exists", [&] { dir_->CreateDir(L"folder", nullptr); }, FileError::kAlreadyExists,
       "CreateDirectoryW", Long("folder"), Win32::ERROR_ALREADY_EXISTS},
      {"create in a missing folder", [&] { delete dir_->CreateIO(L"no\\such", false, nullptr); },
       FileError::kPathNotFound, "CreateFileW", Long("no\\such"), Win32::ERROR_PATH_NOT_FOUND},
      {"open a missing file", [&] { delete dir_->OpenI(L"missing", false); }, FileError::kFileNotFound, "OpenFileW",
       Long("missing"), Win32::ERROR_FILE_NOT_FOUND},
      {"rename a missing file", [&] { dir_->Rename(L"missing", L"other"); }, FileError::kFileNotFound, "MoveFileExW",
       Long("missing"), Win32::ERROR_FILE_NOT_FOUND},
      {"hard link onto a taken name", [&] { dir_->CreateHardLink(L"folder", L"file"); }, FileError::kAlreadyExists,
       "CreateHardLinkW", Long("folder"), Win32::ERROR_ALREADY_EXISTS},
      {"open a refused name", [&] { delete dir_->OpenI(L"a<b", false); }, FileError::kOpenFailed, "", L"", 0},
      {"create a refused name", [&] { delete dir_->CreateIO(L"a|b", false, nullptr); }, FileError::kCreateFailed, "",
       L"", 0},
  };
  for (const Case& c : cases) {
    c.call();
    // Taking the error clears it, so one case cannot pass on what an earlier one left behind.
    const Common::Error error = dir_->TakeLastError();
    EXPECT_EQ(error.GetCode(), c.code) << c.what;
    EXPECT_EQ(error.GetText(), FileError::GetText(c.code)) << c.what;
    EXPECT_EQ(FunctionParam(error), c.function) << c.what;
    EXPECT_EQ(PathParam(error), c.path) << c.what;
    EXPECT_EQ(WindowsCause(error), c.cause) << c.what;
  }
}

TEST_F(WinntDirTest, RenamingAnInvalidNameCarriesErrorInvalidName) {
  // The source is not created here either, yet the outcome is the invalid name, so the new name is
  // judged before the source is looked for. Unlike the refused names above, this failure does
  // carry a Windows cause.
  dir_->Rename(L"a", L"b>c");
  const Common::Error error = dir_->TakeLastError();
  EXPECT_EQ(error.GetCode(), FileError::kRenameFailed);
  EXPECT_EQ(WindowsCause(error), 123u);  // ERROR_INVALID_NAME
}

TEST_F(WinntDirTest, RenameReplacesAnExistingFileAndALaterSuccessClearsTheError) {
  FilesTest::WriteHostFile(Host("old"), "new contents");
  FilesTest::WriteHostFile(Host("target"), "old contents");
  dir_->Rename(L"old", L"target");
  EXPECT_FALSE(dir_->HasError());
  EXPECT_EQ(FilesTest::ReadHostFile(Host("target")), "new contents");
  EXPECT_FALSE(FilesTest::HostExists(Host("old")));

  // A deliberate failure, left in place without being taken, so that the next success has
  // something to clear.
  dir_->Remove(L"missing");
  EXPECT_TRUE(dir_->HasError());
  dir_->CreateDir(L"made", nullptr);
  EXPECT_FALSE(dir_->HasError()) << "the error is the outcome of the latest operation";
}

TEST_F(WinntDirTest, ListingsGiveTypesSizesAndLinkTargets) {
  std::filesystem::create_directories(Host("sub/inner"));
  FilesTest::WriteHostFile(Host("sub/f.txt"), "12345");
  ASSERT_EQ(::symlink(Host("sub/inner").c_str(), Host("sub/dirlink").c_str()), 0);
  ASSERT_EQ(::symlink(Host("sub/f.txt").c_str(), Host("sub/filelink").c_str()), 0);
  // The target does not exist, so nothing says whether it is a folder; such a link is listed as a
  // file link.
  ASSERT_EQ(::symlink("../elsewhere/x", Host("sub/relative").c_str()), 0);
  std::unique_ptr<rio_dir> sub(dir_->OpenDir(L"sub"));
  ASSERT_TRUE(sub);
  // A link made through the directory object to a folder is listed as a junction, whereas the
  // host's own symlink to the same folder is a directory link.
  sub->CreateSymLink(L"junction", Win("sub/inner").c_str());
  ASSERT_FALSE(sub->HasError()) << Common::Error::GetFullTextUtf8(sub->GetLastError());

  const auto entries = List(*sub);
  // A file link's size is the length of its target text on the host: "../elsewhere/x" has 2 + 1 +
  // 9 + 1 + 1 = 14 characters. Targets come back as Windows paths, with absolute host paths mapped
  // and slashes turned round.
  const std::map<std::wstring, Entry> expected = {
      {L"f.txt", {FileType::kFile, 5, L""}},
      {L"inner", {FileType::kDirectory, 0, L""}},
      {L"dirlink", {FileType::kDirectoryLink, 0, Win("sub/inner")}},
      {L"filelink", {FileType::kFileLink, Host("sub/f.txt").size(), Win("sub/f.txt")}},
      {L"relative", {FileType::kFileLink, 14, L"..\\elsewhere\\x"}},
      {L"junction", {FileType::kJunction, 0, Win("sub/inner")}},
  };
  ASSERT_EQ(entries.size(), expected.size());
  for (const auto& [name, entry] : expected) {
    const auto found = entries.find(name);
    ASSERT_NE(found, entries.end()) << std::string(name.begin(), name.end());
    EXPECT_EQ(found->second.type, entry.type) << std::string(name.begin(), name.end());
    // Sizes are compared for files and file links only; the zeros given for folders, junctions and
    // directory links are not checked.
    if (entry.type != FileType::kDirectory && entry.type != FileType::kJunction &&
        entry.type != FileType::kDirectoryLink) {
      EXPECT_EQ(found->second.size, entry.size) << std::string(name.begin(), name.end());
    }
    EXPECT_EQ(found->second.target, entry.target) << std::string(name.begin(), name.end());
  }
}

TEST_F(WinntDirTest, LookupsAndEmptyListings) {
  std::filesystem::create_directories(Host("empty"));
  FilesTest::WriteHostFile(Host("Present.txt"), "x");
  std::unique_ptr<rio_dir> empty(dir_->OpenDir(L"empty"));
  auto listing = empty->GetIterator();
  // An empty folder still yields an iterator, which is already at its end and has no name.
  ASSERT_TRUE(listing);
  EXPECT_EQ(listing->GetLastError().GetCode(), FileError::kEndOfFile);
  EXPECT_EQ(listing->GetName(), nullptr);

  // A lookup by name ignores case, returns the stored spelling and ends after that one entry.
  auto found = dir_->GetIterator(L"PRESENT.TXT");
  ASSERT_TRUE(found);
  EXPECT_STREQ(found->GetName(), L"Present.txt");
  found->Next();
  EXPECT_EQ(found->GetLastError().GetCode(), FileError::kEndOfFile);

  // A failed lookup differs from an empty listing: there is no iterator, and the error sits on the
  // directory.
  EXPECT_FALSE(dir_->GetIterator(L"missing"));
  EXPECT_EQ(dir_->TakeLastError().GetCode(), FileError::kFileNotFound);
  EXPECT_FALSE(dir_->GetIterator(L"pre*"));
  const Common::Error wildcard = dir_->TakeLastError();
  EXPECT_EQ(wildcard.GetCode(), FileError::kOpenFailed);
  EXPECT_EQ(WindowsCause(wildcard), 0u);

  // Patterns go through this request instead, since the plain lookup refuses them. The match
  // ignores case too, so pre* finds Present.txt.
  ioctl_mask_iterator mask;
  mask.pattern = L"pre*";
  dir_->IOCTL(mask);
  ASSERT_TRUE(mask.iterator);
  EXPECT_STREQ(mask.iterator->GetName(), L"Present.txt");
}

TEST_F(WinntDirTest, AllocationSizesOfFilesWithoutAllocatedBlocks) {
  for (const char* name : {"sparse", "plain"}) {
    std::unique_ptr<rio_file> file(dir_->CreateIO(Platform::Utf8ToUtf16Units(name).c_str(), false, nullptr));
    ASSERT_TRUE(file);
    // Grows the file to 1,048,576 bytes without writing any, so it has a size but no data behind
    // it.
    file->Truncate(1 << 20);
    if (std::string(name) == "sparse") {
      // Zeroing a range marks the file as sparse, and this is the one difference between the two
      // files. The sparse one then reports its true allocation of 0, the plain one its full size.
      ioctl_zero_range zero;
      file->IOCTL(zero);
      ASSERT_FALSE(file->HasError());
    }
  }
  auto sparse = dir_->GetIterator(L"sparse");
  auto plain = dir_->GetIterator(L"plain");
  ASSERT_TRUE(sparse && plain);
  EXPECT_EQ(sparse->GetAttributes() & Win32::FILE_ATTRIBUTE_SPARSE_FILE, Win32::FILE_ATTRIBUTE_SPARSE_FILE);
  EXPECT_EQ(sparse->GetAllocationSize(), 0u);
  EXPECT_EQ(plain->GetAllocationSize(), 1u << 20) << "no allocation reported: the size stands for it";
}

TEST_F(WinntDirTest, JunctionsToADriveRootAndTooLongTargets) {
  dir_->CreateSymLink(L"toroot", L"C:\\");
  ASSERT_FALSE(dir_->HasError());
  auto entry = dir_->GetIterator(L"toroot");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->GetType(), FileType::kJunction);
  // The root keeps its backslash in the target, because C: alone means the current folder on that
  // drive.
  EXPECT_STREQ(entry->GetLinkTarget(), L"C:\\");

  // Each step adds 201 characters, so the path ends at 2 + 42 * 201 = 8444. In UTF-16 that is
  // 16,888 bytes, more than the 16,384 Windows allows for reparse data.
  std::wstring deep = L"C:";
  while (deep.size() < 8300) deep += L"\\" + std::wstring(200, L'd');
  dir_->CreateSymLink(L"toolong", deep.c_str());
  EXPECT_EQ(dir_->TakeLastError().GetCode(), FileError::kCreateFailed);
  // The failed attempt must not leave an empty folder behind under the new name.
  EXPECT_FALSE(FilesTest::HostExists(Host("toolong")));
}

TEST_F(WinntDirTest, TheComputerAndItsDriveLetters) {
  // D: is mapped to the scratch folder and should be listed; Z: has no root and should not, so the
  // listing has to end right after D:.
  Platform::SetDriveForTesting(L'D', Host(), Win32::DRIVE_REMOVABLE);
  Platform::SetDriveForTesting(L'Z', "", Win32::DRIVE_NO_ROOT_DIR);
  std::unique_ptr<rio_dir> computer(dir_->OpenSpecialDir(SpecialDir::kComputer));
  ASSERT_TRUE(computer);
  EXPECT_EQ(computer->GetSystemPath(), L"");
  EXPECT_EQ(computer->GetRelation(dir_.get()), 1);

  auto letters = computer->GetIterator();
  ASSERT_TRUE(letters);
  EXPECT_STREQ(letters->GetName(), L"C:");
  EXPECT_EQ(letters->GetType(), FileType::kFixedDrive);
  EXPECT_EQ(letters->HasChildren(), 2);
  EXPECT_NE(letters->InodeId(), 0u);
  letters->Next();
  EXPECT_STREQ(letters->GetName(), L"D:");
  EXPECT_EQ(letters->GetType(), FileType::kRemovableDrive);
  letters->Next();
  const Common::Error end = letters->GetLastError();
  EXPECT_EQ(end.GetCode(), FileError::kEndOfFile);
  EXPECT_STREQ(end.GetLocation().function, "win32_dir::letter_iterator::Next");

  auto drive = computer->GetIterator(L"d:");
  ASSERT_TRUE(drive);
  EXPECT_FALSE(drive->HasError());
  // A well-formed letter without a drive gives an iterator already at its end. A name that is no
  // drive letter gives none, and the error goes to the directory.
  auto absent = computer->GetIterator(L"e:");
  ASSERT_TRUE(absent);
  EXPECT_EQ(absent->GetLastError().GetCode(), FileError::kEndOfFile);
  EXPECT_FALSE(computer->GetIterator(L"dir"));
  EXPECT_EQ(computer->TakeLastError().GetCode(), FileError::kOpenFailed);
}

TEST_F(WinntDirTest, RelationsBetweenDirectories) {
  auto root = CreateFileSystemRoot();
  std::unique_ptr<rio_dir> a(root->OpenDir(L"C:\\a"));
  struct Case {
    const wchar_t* other;
    int relation;
  };
  // 1 means the other directory lies below this one, 0 that both are the same, and 2 anything
  // else, including a parent. C:\A equals C:\a because case is ignored. C:\ax shares the leading
  // text but not a whole path component, so it is not below C:\a.
  for (const Case& c : std::vector<Case>{{L"C:\\a\\b", 1}, {L"C:\\A", 0}, {L"C:\\ax", 2}, {L"C:\\", 2}}) {
    std::unique_ptr<rio_dir> other(root->OpenDir(c.other));
    EXPECT_EQ(a->GetRelation(other.get()), c.relation) << std::string(c.other, c.other + std::wcslen(c.other));
  }
  EXPECT_EQ(a->GetRelation(nullptr), 2);
  EXPECT_EQ(a->GetRelation(a.get()), 0);
}

TEST_F(WinntDirTest, SelfListingsOfRootsAndShares) {
  std::filesystem::create_directories(machine_->Root() + "/unc/server/share");
  auto root = CreateFileSystemRoot();
  std::unique_ptr<rio_dir> share(root->OpenDir(L"\\\\SERVER\\share"));
  auto self = share->GetSelfIterator();
  ASSERT_TRUE(self);
  EXPECT_EQ(self->GetType(), FileType::kNetworkShare);
  EXPECT_STREQ(self->GetName(), L"share");

  std::unique_ptr<rio_dir> drive(root->OpenDir(L"C:\\"));
  auto driveSelf = drive->GetSelfIterator();
  ASSERT_TRUE(driveSelf);
  // The root's own entry is named without the trailing backslash of its path.
  EXPECT_STREQ(driveSelf->GetName(), L"C:");
}

TEST_F(WinntDirTest, VolumeFacts) {
  auto root = CreateFileSystemRoot();
  std::unique_ptr<rio_dir> folder(root->OpenDir(L"C:\\Windows"));
  EXPECT_EQ(folder->GetType(), FileType::kFixedDrive);
  std::uint64_t total = 0, free = 0, available = 0;
  folder->GetDriveSize(total, free, available);
  EXPECT_FALSE(folder->HasError());
  EXPECT_GT(total, 0u);
  EXPECT_GE(total, free);

  Platform::SetVolumeLabelForTesting(L'C', L"SYSTEM");
  std::unique_ptr<rio_dir> drive(root->OpenDir(L"C:\\"));
  wchar_t label[32];
  drive->GetVolumeLabel(label, 32);
  EXPECT_STREQ(label, L"SYSTEM");
  folder->GetVolumeLabel(label, 32);
  // On failure the buffer is still set to an empty string, so the previous label does not linger
  // in it.
  EXPECT_STREQ(label, L"") << "only a volume root has a label";
  EXPECT_EQ(folder->TakeLastError().GetCode(), FileError::kReadFailed);
  // Removes the label set above. The checks in between are EXPECT, so a failing one does not skip
  // this line.
  Platform::SetVolumeLabelForTesting(L'C', nullptr);

  ioctl_file_system_name name;
  folder->IOCTL(name);
  EXPECT_STREQ(name.fs_name, L"NTFS");
}

TEST_F(WinntDirTest, TheTemporaryDirectory) {
  std::unique_ptr<rio_dir> temp(dir_->OpenSpecialDir(SpecialDir::kTemp));
  ASSERT_TRUE(temp);
  EXPECT_EQ(temp->GetSystemPath(), L"C:\\Windows\\TEMP\\");
  EXPECT_TRUE(temp->GetSelfIterator());
}

TEST_F(WinntDirTest, PendingRenamesAreForDrivePathsOnly) {
  ioctl_pending_rename unc;
  unc.source = L"\\\\server\\share\\f";
  dir_->IOCTL(unc);
  EXPECT_EQ(dir_->TakeLastError().GetCode(), FileError::kRenameFailed);

  ioctl_pending_rename remove;
  // With no target given, the request means deletion at the next start, which the registry value
  // records as an empty second string.
  remove.source = L"C:\\old.txt";
  dir_->IOCTL(remove);
  ASSERT_FALSE(dir_->HasError());
  Platform::HKEY key = nullptr;
  ASSERT_EQ(Platform::RegOpenKeyEx(Platform::HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager",
                                   0, Win32::KEY_QUERY_VALUE, &key),
            0u);
  std::uint8_t data[256] = {};
  std::uint32_t size = sizeof data, type = 0;
  ASSERT_EQ(Platform::RegQueryValueEx(key, L"PendingFileRenameOperations", nullptr, &type, data, &size), 0u);
  Platform::RegCloseKey(key);
  std::wstring text;
  // Joins two bytes, low one first, into each character; copying the buffer over a wstring would
  // go wrong where wchar_t is wider than 16 bits. The bound i + 1 < size keeps an odd last byte
  // from being read as half of a pair.
  for (std::uint32_t i = 0; i + 1 < size; i += 2) text.push_back(static_cast<wchar_t>(data[i] | data[i + 1] << 8));
  // The path takes 14 characters, and three zeros follow: the end of the source, the empty target
  // and the end of the list. The explicit count 17 is needed because the constructor would
  // otherwise stop at the first zero.
  EXPECT_EQ(text, std::wstring(L"\\??\\C:\\old.txt\0\0\0", 17));
}

}  // namespace
