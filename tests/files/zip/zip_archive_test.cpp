/*
 * Checks how the ZIP reader opens archives, reads entries and refuses damaged data. Python writes
 * the archives, many of them then patched at fixed byte positions, so a patch depends on the ZIP
 * header layout and the order of the entries. Open gives an archive, or null with an error;
 * Zip::OpenEntry then gives a file that carries its own error. Damage to the directory structure
 * refuses the whole archive, while damage found in one entry shows only on that entry's file.
 * Tests with a table of archives pair them with the cases by index.
 */
#include "files/zip/zip_archive.h"

#include <gtest/gtest.h>

#include "core/fileobj/file_object_errors.h"
#include "files/zip/zip_entry_file.h"
#include "files/zip_test_support.h"

#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace ZipTest;

namespace {

// Reads until a read gives no bytes. A failed read ends the loop just as the end of data does, so
// callers must look at the file's error to tell a complete result from a cut one.
std::string ReadEntry(si_file& file, std::size_t chunk = 4096) {
  std::string data;
  std::vector<char> buffer(chunk);
  for (;;) {
    std::size_t count = 0;
    file.Read(buffer.data(), buffer.size(), count);
    if (count == 0) break;
    data.append(buffer.data(), count);
  }
  return data;
}

// Expected repeats these contents in C++, so both must change together. The doubled backslash
// leaves \n for Python to interpret, giving 50 lines of 12 bytes, 600 in all; stored.bin has 256 *
// 3 = 768.
const char* kEntries =
    "z.writestr('docs/readme.txt', 'hello world\\n' * 50, zipfile.ZIP_DEFLATED)\n"
    "z.writestr('stored.bin', bytes(range(256)) * 3, zipfile.ZIP_STORED)\n"
    "z.writestr('empty', b'', zipfile.ZIP_DEFLATED)\n";

std::string Expected(const std::wstring& name) {
  if (name == L"docs/readme.txt") {
    std::string text;
    for (int i = 0; i < 50; ++i) text += "hello world\n";
    return text;
  }
  if (name == L"stored.bin") {
    std::string bytes;
    for (int r = 0; r < 3; ++r) for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
    return bytes;
  }
  return "";
}

TEST(ZipArchive, StoredDeflatedZip64AndAppendedArchivesRead) {
  struct Case {
    const char* what;
    std::string setup;  // Python run before the entries are written
    std::string patch;
    std::size_t prefix;  // bytes in front of the archive
  };
  // Inserting at data[0:0] leaves the offsets stored in the archive as they were, so the reader
  // has to work out the prefix itself: 4 + 4092 = 4096 bytes, or 2 * 500 = 1000. In the last case
  // the end record is patched first, because e no longer points at it once bytes are put in front.
  const Case cases[] = {
      {"plain", "", "", 0},
      {"appended to a program", "", "data[0:0] = b'\\x7fELF' + b'\\0' * 4092", 4096},
      // Every size and offset beyond 10 bytes goes to ZIP64 records; the end
      // record then defers its offset to them.
      {"zip64", "zipfile.ZIP64_LIMIT = 10\n",
       "e = eocd(); data[e + 16:e + 20] = b'\\xff' * 4", 0},
      {"zip64 appended", "zipfile.ZIP64_LIMIT = 10\n",
       "e = eocd(); data[e + 16:e + 20] = b'\\xff' * 4\ndata[0:0] = b'MZ' * 500", 1000},
  };
  std::vector<Fixture> fixtures;
  for (const Case& c : cases) fixtures.push_back({c.setup + kEntries, c.patch});
  const std::vector<Bytes> archives = PythonZips(fixtures);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const Bytes& bytes = archives[i];
    Common::Error error;
    auto archive = Open(bytes, error);
    ASSERT_NE(archive, nullptr) << Common::Error::GetFullTextUtf8(error);
    EXPECT_EQ(archive->Base(), c.prefix);
    ASSERT_EQ(archive->Entries().size(), 3u);
    for (const auto& entry : archive->Entries()) {
      auto file = Zip::OpenEntry(archive, entry);
      ASSERT_FALSE(file->HasError()) << Common::Error::GetFullTextUtf8(file->GetLastError());
      EXPECT_EQ(file->Size(), Expected(entry.name).size());
      // One byte, a size that divides neither 600 nor 768, and one larger than any entry, so that
      // results cannot depend on where reads stop. Each pass opens the entry anew, since its file
      // cannot be rewound.
      for (std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{65536}}) {
        auto again = Zip::OpenEntry(archive, entry);
        EXPECT_EQ(ReadEntry(*again, chunk), Expected(entry.name));
        EXPECT_FALSE(again->HasError()) << Common::Error::GetFullTextUtf8(again->GetLastError());
      }
    }
  }
}

// The name length stands at c + 28 and the fixed part of a central entry takes 46 bytes, so the
// patch hits the id of the extra record behind the name, at c + 51 for the five bytes of a.txt.
// The size, 26 * 4 = 104, must then come from the local header.
TEST(ZipArchive, SizesDeferredToTheLocalZip64RecordAreUsed) {
  // The central ZIP64 record is renamed away, so only the local one is left.
  const Bytes bytes = PythonZip(
      "zipfile.ZIP64_LIMIT = 10\nz.writestr('a.txt', 'abcdefghijklmnopqrstuvwxyz' * 4, zipfile.ZIP_DEFLATED)",
      "c = central(); n = struct.unpack('<H', data[c + 28:c + 30])[0]\n"
      "data[c + 46 + n:c + 48 + n] = b'\\x99\\x99'");
  Common::Error error;
  auto archive = Open(bytes, error);
  ASSERT_NE(archive, nullptr);
  // Without this check the test could pass on sizes from the central entry and show nothing about
  // the local record.
  ASSERT_TRUE(archive->Entries()[0].sizesDeferred);
  auto file = Zip::OpenEntry(archive, archive->Entries()[0]);
  EXPECT_EQ(file->Size(), 104u);
  std::string expected;
  for (int i = 0; i < 4; ++i) expected += "abcdefghijklmnopqrstuvwxyz";
  EXPECT_EQ(ReadEntry(*file), expected);
  EXPECT_FALSE(file->HasError());
}

TEST(ZipArchive, DamagedArchivesAreRefusedWhole) {
  struct Case {
    const char* what;
    std::string body;
    std::string patch;
    std::uint32_t code;
  };
  const std::string two = "z.writestr('a', 'x' * 100)\nz.writestr('b', 'y' * 100)";
  // In the end record e + 8 counts the entries on this disk and e + 10 all entries: writing 1 to
  // the first leaves 1 against 2, and 0x32 in both claims 50 entries where two exist. Setting the
  // second entry's offset at c + 42 to 0 puts it on top of the first. All ones at e + 16 defer to
  // ZIP64 records that this archive lacks.
  const Case cases[] = {
      {"no entries", "", "data[0:0] = b'junk' * 10", FileError::kCorrupted},
      {"only an end record", "", "", FileError::kCorrupted},
      {"not an archive", "", "data[:] = b'plain text, no archive at all' * 40", FileError::kCorrupted},
      {"spans disks", two, "e = eocd(); data[e + 4:e + 6] = b'\\x01\\x00'", FileError::kCorrupted},
      {"entry counts differ", two, "e = eocd(); data[e + 8:e + 10] = b'\\x01\\x00'", FileError::kCorrupted},
      {"truncated central directory", two, "c = central(1); del data[c + 10:c + 30]",
       FileError::kCorrupted},
      {"count past the end", two,
       "e = eocd(); data[e + 8:e + 12] = b'\\x32\\x00\\x32\\x00'", FileError::kCorrupted},
      {"name past the end", two, "c = central(1); data[c + 28:c + 30] = b'\\xff\\xff'",
       FileError::kCorrupted},
      {"offset past the central directory", two,
       "c = central(1); data[c + 42:c + 46] = struct.pack('<I', 0x7fffffff)", FileError::kCorrupted},
      {"overlapping entries", two, "c = central(1); data[c + 42:c + 46] = b'\\0\\0\\0\\0'",
       FileError::kCorrupted},
      {"huge central directory", two,
       "e = eocd(); data[e + 12:e + 16] = struct.pack('<I', 0x7fffffff)", FileError::kCorrupted},
      {"cut in the middle", two, "del data[len(data) // 2:]", FileError::kCorrupted},
      {"zip64 locator missing", two, "e = eocd(); data[e + 16:e + 20] = b'\\xff' * 4",
       FileError::kCorrupted},
  };
  std::vector<Fixture> fixtures;
  for (const Case& c : cases) fixtures.push_back({c.body, c.patch});
  const std::vector<Bytes> archives = PythonZips(fixtures);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    Common::Error error;
    // Where only the second entry is damaged, the intact first one is not offered either. EXPECT
    // instead of ASSERT lets the remaining cases run.
    EXPECT_EQ(Open(archives[i], error), nullptr) << c.what;
    EXPECT_EQ(error.GetCode(), c.code) << c.what;
  }
}

TEST(ZipArchive, AnUnreadableFileReportsTheReadWithItsCause) {
  Common::Error error;
  EXPECT_EQ(Zip::Archive::Open(nullptr, error), nullptr);
  EXPECT_EQ(error.GetCode(), FileError::kReadFailed);
}

TEST(ZipEntry, DamagedEntriesFailAloneWithTheirCodes) {
  struct Case {
    const char* what;
    std::string patch;
    bool opens;            // no error right after opening
    std::uint32_t code;    // after reading the whole entry and once more
  };
  const std::string body =
      "z.writestr('a', 'A' * 1000, zipfile.ZIP_STORED)\n"
      "z.writestr('b', 'B' * 1000, zipfile.ZIP_DEFLATED)";
  // Entry a comes first, so its local header starts at data[0], with the method at 8, the CRC at
  // 14 and the size at 22. Method and size are changed in both headers, so that these still agree
  // and the value itself is refused; the CRC is changed in the local one alone to make them
  // differ. The altered stored byte turns an A into a B at the same length, which leaves only the
  // CRC to notice it.
  const Case cases[] = {
      {"sound", "", true, 0},
      {"stored data altered", "p = data.find(b'AAAA'); data[p + 500] = 0x41 + 1", true,
       FileError::kCorrupted},
      {"method 12", "c = central(); data[c + 10:c + 12] = b'\\x0c\\x00'; data[8:10] = b'\\x0c\\x00'",
       false, FileError::kNotSupported},
      {"local header differs", "data[14] ^= 1", false, FileError::kCorrupted},
      {"local signature broken", "data[0] = 0", false, FileError::kCorrupted},
      {"announced size cannot be true",
       "c = central(); data[c + 24:c + 28] = struct.pack('<I', 0x7fffffff);"
       " data[22:26] = struct.pack('<I', 0x7fffffff)",
       false, FileError::kCorrupted},
  };
  std::vector<Fixture> fixtures;
  for (const Case& c : cases) fixtures.push_back({body, c.patch});
  const std::vector<Bytes> archives = PythonZips(fixtures);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    Common::Error error;
    auto archive = Open(archives[i], error);
    ASSERT_NE(archive, nullptr);
    auto file = Zip::OpenEntry(archive, archive->Entries()[0]);
    EXPECT_EQ(!file->HasError(), c.opens);
    if (c.opens) {
      std::string data(1000, '\0');
      file->Read(data.data(), data.size());
      EXPECT_FALSE(file->HasError());  // the CRC is checked by the next read
      // Starts at 1 so that the zero expected below must have been set by Read.
      std::size_t count = 1;
      file->Read(data.data(), 1, count);
      EXPECT_EQ(count, 0u);
    }
    // An entry that failed to open was not read, so this is still the error from opening. For the
    // sound entry, reading at the end must leave no error.
    EXPECT_EQ(file->GetLastError().GetCode(), c.code);
    // The other entry stays readable.
    auto other = Zip::OpenEntry(archive, archive->Entries()[1]);
    EXPECT_EQ(ReadEntry(*other), std::string(1000, 'B'));
    EXPECT_FALSE(other->HasError());
  }
}

TEST(ZipEntry, DeflatedDataCutShortOrGarbledIsCorrupted) {
  const std::string body = "import random\nrandom.seed(1)\n"
                           "z.writestr('r', bytes(random.getrandbits(8) for _ in range(5000)), zipfile.ZIP_DEFLATED)";
  // The first patch announces 6000 bytes in both headers for 5000 bytes of data, so the stream
  // ends 1000 short. The second hits the compressed data: header and name take 30 + 1 bytes, so
  // bytes 60 to 89 lie inside it. The fixed seed repeats the same data in each run.
  const std::vector<Bytes> archives = PythonZips({
      {body, "c = central(); data[c + 24:c + 28] = struct.pack('<I', 6000); data[22:26] = struct.pack('<I', 6000)"},
      {body, "data[60:90] = b'\\xff' * 30"},
  });
  for (const Bytes& bytes : archives) {
    Common::Error error;
    auto archive = Open(bytes, error);
    ASSERT_NE(archive, nullptr);
    auto file = Zip::OpenEntry(archive, archive->Entries()[0]);
    ReadEntry(*file);
    EXPECT_EQ(file->GetLastError().GetCode(), FileError::kCorrupted);
  }
}

TEST(ZipEntry, RewindIsNotSupportedAndSizeAnswersAtOnce) {
  Common::Error error;
  auto archive = Open(PythonZip(kEntries), error);
  ASSERT_NE(archive, nullptr);
  auto file = Zip::OpenEntry(archive, *Find(*archive, L"stored.bin"));
  EXPECT_EQ(file->Size(), 768u);
  file->Rewind();
  EXPECT_EQ(file->GetLastError().GetCode(), FileError::kNotSupported);
  EXPECT_EQ(file->Size(), 768u);
}

TEST(ZipEntry, EntriesOfOneArchiveReadOnSeveralThreads) {
  Common::Error error;
  auto archive = Open(PythonZip(
      "for i in range(8): z.writestr('f%d' % i, bytes([i]) * 200000, zipfile.ZIP_DEFLATED if i % 2 else zipfile.ZIP_STORED)"),
      error);
  ASSERT_NE(archive, nullptr);
  std::vector<std::string> results(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < 8; ++i) {
    // The loop goes on changing i while threads run, so it is captured by value. The archive is
    // shared, but each thread has its own file and its own element of results, which is sized
    // beforehand and so needs no lock.
    threads.emplace_back([&, i] {
      auto file = Zip::OpenEntry(archive, archive->Entries()[i]);
      results[i] = ReadEntry(*file, 1000);
    });
  }
  for (auto& thread : threads) thread.join();
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(results[i], std::string(200000, static_cast<char>(i)));
}

TEST(ZipNames, LookupFoldsAsciiCaseAndBackslashOnly) {
  struct Case {
    const wchar_t* entry;
    const wchar_t* wanted;
    bool match;
  };
  // Both sides are folded, as the backslash in an entry's own name shows. The accented letters
  // differ only in case and still do not match, and a mere prefix is no match either.
  const Case cases[] = {
      {L"docs/readme.txt", L"DOCS\\README.TXT", true}, {L"docs/readme.txt", L"docs/readme.txt", true},
      {L"docs\\a", L"docs/A", true},                   {L"\u00e9t\u00e9", L"\u00c9T\u00c9", false},
      {L"docs/readme.txt", L"docs/readme.tx", false},  {L"a_b", L"a-b", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Zip::EntryNameMatches(c.entry, c.wanted), c.match) << c.wanted;
}

TEST(ZipNames, NamesThatLeaveTheirFolderAreFlaggedButKept) {
  struct Case {
    const char* name;
    bool safe;
  };
  // Two dots count only as a whole path component, so a/..b/c passes while .. alone does not.
  const Case cases[] = {
      {"docs/readme.txt", true}, {"a/..b/c", true},    {"dir/", true},
      {"../evil", false},        {"a/../../evil", false}, {"a\\..\\evil", false},
      {"/etc/passwd", false},    {"\\\\server\\share", false}, {"C:/Windows/x", false},
      {"c:evil", false},         {"file.txt:stream", false}, {"..", false},
  };
  // Python cleans names it is given; these are put in raw.
  std::string body;
  for (const Case& c : cases) {
    // The raw literal passes backslashes to the name unchanged. A name ending in a single
    // backslash cannot be added this way, since it would escape the closing quote.
    body += "i = zipfile.ZipInfo('x'); i.filename = r'''" + std::string(c.name) + "'''; z.writestr(i, b'1')\n";
  }
  Common::Error error;
  auto archive = Open(PythonZip(body), error);
  ASSERT_NE(archive, nullptr) << Common::Error::GetFullTextUtf8(error);
  ASSERT_EQ(archive->Entries().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& entry = archive->Entries()[i];
    EXPECT_EQ(entry.name, std::wstring(cases[i].name, cases[i].name + std::strlen(cases[i].name)));
    EXPECT_EQ(entry.safeName, cases[i].safe) << cases[i].name;
  }
}

}  // namespace
