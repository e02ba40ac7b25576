/*
 * Checks the directory that CreateZipDir puts over a ZIP file: lookup by path, listing with an
 * iterator, and opening through identifiers. A failed open gives null and leaves the reason on the
 * directory, while an iterator reports the end of the list as an error of its own. Entries whose
 * names would lead out of their folder remain visible to Zip::Archive, but the directory hides
 * them and Files::ZipResourceArchive does not open them.
 */
#include "files/zip/zip_dir.h"

#include "files/zip/resource_archive.h"

#include <gtest/gtest.h>

#include "core/fileobj/file_object_errors.h"
#include "core/fileobj/memory_file.h"
#include "files/zip_test_support.h"

#include <memory>
#include <string>
#include <vector>

using namespace ZipTest;

namespace {

// Stops at the first read without bytes, at the end or after a failure, so HasError needs its own
// check.
std::string ReadAll(si_file& file) {
  std::string data;
  char buffer[1000];
  for (;;) {
    std::size_t count = 0;
    file.Read(buffer, sizeof buffer, count);
    if (count == 0) break;
    data.append(buffer, count);
  }
  return data;
}

// Python runs once for the suite, and Dir opens a new directory over the shared bytes at each
// call. Tests must leave these bytes unchanged; the one that needs a shortened archive cuts a
// copy.
class ZipDirTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    archive_ = new Bytes(PythonZip(
        "z.writestr('docs/readme.txt', 'hello world\\n' * 50, zipfile.ZIP_DEFLATED)\n"
        "z.writestr('stored.bin', 'abc' * 7, zipfile.ZIP_STORED)\n"
        // Written as UTF-8; each byte of a name is one unit.
        "z.writestr('d\\u00e9j\\u00e0.txt', 'x')\n"));
  }
  static void TearDownTestSuite() { delete archive_; }

  std::unique_ptr<si_dir> Dir() { return CreateZipDir(std::make_unique<Xml::MemoryFile>(*archive_)); }

  static Bytes* archive_;
};

Bytes* ZipDirTest::archive_ = nullptr;

TEST_F(ZipDirTest, OpensEntriesByPathIgnoringAsciiCaseAndBackslashes) {
  std::string readme;
  for (int i = 0; i < 50; ++i) readme += "hello world\n";
  struct Case {
    const wchar_t* name;
    bool found;
    std::string data;
  };
  // The UTF-8 bytes C3 A9 of the accented e appear as two units, U+00C3 and U+00A9. Its capital is
  // C3 89, and as neither byte is an ASCII letter, the upper-case path finds nothing. The name
  // docs is only part of a path, with no entry of its own.
  const std::vector<Case> cases = {
      {L"docs/readme.txt", true, readme},
      {L"DOCS\\README.TXT", true, readme},
      {L"Stored.BIN", true, "abcabcabcabcabcabcabc"},
      {L"d\u00c3\u00a9j\u00c3\u00a0.txt", true, "x"},
      // Only ASCII letters fold.
      {L"D\u00c3\u0089J\u00c3\u0080.TXT", false, ""},
      {L"docs/readme", false, ""},
      {L"readme.txt", false, ""},
      {L"docs", false, ""},
      {L"", false, ""},
  };
  std::unique_ptr<si_dir> dir = Dir();
  ASSERT_NE(dir, nullptr);
  for (const Case& c : cases) {
    std::unique_ptr<si_file> file(dir->OpenI(c.name, false));
    if (!c.found) {
      EXPECT_EQ(file, nullptr) << testing::PrintToString(std::wstring(c.name));
      EXPECT_EQ(dir->GetLastError().GetCode(), FileError::kEndOfFile);
      continue;
    }
    ASSERT_NE(file, nullptr) << testing::PrintToString(std::wstring(c.name));
    EXPECT_FALSE(dir->HasError());
    EXPECT_EQ(file->Size(), c.data.size());
    EXPECT_EQ(ReadAll(*file), c.data);
    EXPECT_FALSE(file->HasError());
  }
}

TEST_F(ZipDirTest, ListsEntriesInOrderAndOpensThroughIteratorAndIdentifier) {
  std::unique_ptr<si_dir> dir = Dir();
  ASSERT_NE(dir, nullptr);
  std::unique_ptr<i_dir::iterator> it = dir->GetIterator();
  ASSERT_NE(it, nullptr);
  std::vector<std::wstring> names;
  std::vector<std::uint64_t> sizes;
  std::unique_ptr<file_identifier> second;
  // HasError is the loop condition because the end of the list is an error state. GetName gives
  // null from then on, and no wstring may be built from that.
  for (; !it->HasError(); it->Next()) {
    names.emplace_back(it->GetName());
    sizes.push_back(it->GetSize());
    EXPECT_EQ(it->GetType(), FileType::kFile);
    if (names.size() == 2) second = it->GetIdentifier();
  }
  EXPECT_EQ(it->GetLastError().GetCode(), FileError::kEndOfFile);
  EXPECT_EQ(it->GetName(), nullptr);
  EXPECT_EQ(names, (std::vector<std::wstring>{L"docs/readme.txt", L"stored.bin", L"d\u00c3\u00a9j\u00c3\u00a0.txt"}));
  EXPECT_EQ(sizes, (std::vector<std::uint64_t>{600, 21, 1}));

  ASSERT_NE(second, nullptr);
  std::unique_ptr<si_file> byId(dir->OpenI(second.get(), false));
  ASSERT_NE(byId, nullptr);
  EXPECT_EQ(ReadAll(*byId), "abcabcabcabcabcabcabc");
  std::unique_ptr<file_identifier> clone = second->Clone();
  EXPECT_EQ(dir->CompareIdentifiers(second.get(), clone.get()), 0);
  std::unique_ptr<i_dir::iterator> first = dir->GetIterator();
  // The later entry compares as greater, here the second against the first.
  EXPECT_EQ(dir->CompareIdentifiers(second.get(), first->GetIdentifier().get()), 1);

  // A re-opened directory shares the archive: identifiers stay meaningful.
  std::unique_ptr<si_dir> again(dir->OpenDir(L"."));
  ASSERT_NE(again, nullptr);
  // With the first directory gone, the second must keep the archive alive itself, and an
  // identifier taken from the first must still lead to stored.bin.
  dir.reset();
  std::unique_ptr<i_dir::iterator> at = again->GetIterator(clone.get());
  ASSERT_NE(at, nullptr);
  EXPECT_STREQ(at->GetName(), L"stored.bin");
  EXPECT_EQ(again->GetRelation(again.get()), 0);
  EXPECT_EQ(again->OpenDir(L"docs"), nullptr);
  EXPECT_EQ(again->GetLastError().GetCode(), FileError::kNotSupported);
  // The cast picks the overload, since a bare nullptr would fit the version that takes a name as
  // well.
  EXPECT_EQ(again->OpenI(static_cast<const file_identifier*>(nullptr), false), nullptr);
  EXPECT_EQ(again->GetLastError().GetCode(), FileError::kOpenFailed);
}

TEST(ZipDirNames, EntriesThatWouldLeaveTheirFolderAreNeitherListedNorOpened) {
  // Python cleans names it is given; these are put in raw, between two safe ones.
  const std::vector<std::string> unsafe = {"../evil", "a/../../evil", "a\\..\\evil", "/etc/passwd",
                                           "\\\\server\\share", "C:/x", "c:evil", "a\\x00b", ".."};
  std::string body = "z.writestr('first.txt', 'one')\n";
  for (const std::string& name : unsafe) {
    body += "i = zipfile.ZipInfo('x'); i.filename = '" + name + "'; z.writestr(i, b'bad')\n";
  }
  body += "z.writestr('last/..x', 'two')\n";
  const Bytes bytes = PythonZip(body);
  std::unique_ptr<si_dir> dir = CreateZipDir(std::make_unique<Xml::MemoryFile>(bytes));
  ASSERT_NE(dir, nullptr);

  std::vector<std::wstring> listed;
  std::unique_ptr<i_dir::iterator> it = dir->GetIterator();
  for (; !it->HasError(); it->Next()) listed.emplace_back(it->GetName());
  EXPECT_EQ(listed, (std::vector<std::wstring>{L"first.txt", L"last/..x"}));

  Common::Error error;
  std::shared_ptr<Zip::Archive> archive = Zip::Archive::Open(std::make_unique<Xml::MemoryFile>(bytes), error);
  ASSERT_NE(archive, nullptr);
  // The raw reader still reports every entry.
  ASSERT_EQ(archive->Entries().size(), unsafe.size() + 2);
  Files::ZipResourceArchive resources(archive);
  // Index 0 is first.txt and the last index is last/..x, so 1 to unsafe.size() covers just the
  // nine unsafe entries.
  for (std::size_t i = 1; i <= unsafe.size(); ++i) {
    const std::wstring& name = archive->Entries()[i].name;
    const std::string shown = testing::PrintToString(name);
    EXPECT_EQ(std::unique_ptr<si_file>(dir->OpenI(name.c_str(), false)), nullptr) << shown;
    EXPECT_EQ(dir->GetIterator(name.c_str()), nullptr) << shown;
    EXPECT_EQ(resources.OpenEntry(name), nullptr) << shown;
  }
  // Shows that the nulls above come from the names and not from a resource archive that opens
  // nothing.
  EXPECT_NE(resources.OpenEntry(L"last/..x"), nullptr);
}

TEST(ZipDirNames, ArchiveOfOnlyUnsafeNamesListsNothing) {
  const Bytes bytes = PythonZip("i = zipfile.ZipInfo('x'); i.filename = '../x'; z.writestr(i, b'bad')\n");
  std::unique_ptr<si_dir> dir = CreateZipDir(std::make_unique<Xml::MemoryFile>(bytes));
  // An archive with nothing to list is still an archive: the directory exists and its iterator
  // starts at the end.
  ASSERT_NE(dir, nullptr);
  std::unique_ptr<i_dir::iterator> it = dir->GetIterator();
  ASSERT_NE(it, nullptr);
  EXPECT_TRUE(it->HasError());
  EXPECT_EQ(it->GetLastError().GetCode(), FileError::kEndOfFile);
  EXPECT_EQ(it->GetName(), nullptr);
  EXPECT_EQ(std::unique_ptr<si_file>(dir->OpenI(it.get(), false)), nullptr);
}

TEST_F(ZipDirTest, FileWithoutArchiveGivesNull) {
  // The end record takes the last 22 bytes of this archive, so cutting 30 removes it together with
  // 8 bytes of the central directory.
  const std::vector<Bytes> files = {{}, Bytes(100, 'x'), Bytes(archive_->begin(), archive_->end() - 30)};
  for (const Bytes& bytes : files) {
    EXPECT_EQ(CreateZipDir(std::make_unique<Xml::MemoryFile>(bytes)), nullptr) << bytes.size();
  }
  EXPECT_EQ(CreateZipDir(nullptr), nullptr);
}

}  // namespace
