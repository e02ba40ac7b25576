/*
 * Checks the error state that file objects carry and the mapping of system errors to file errors.
 * A failing operation records an error in the object; while it is pending, reads, writes, seeks
 * and locks do nothing, and TakeLastError returns the error and clears it. Reading and seeking run
 * on a memory file, writing on a fake output file of limited capacity. The mapping tests set the
 * last system error themselves and build a file error from it.
 */
#include "core/fileobj/file_object.h"
#include "core/fileobj/file_object_errors.h"
#include "core/fileobj/memory_file.h"
#include "support/fake_files.h"
#include "platform/system/last_error.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

Xml::MemoryFile MakeFile(const std::string& bytes) {
  return Xml::MemoryFile(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// The system code is kept in the cause, a nested error, and not in the file error itself.
std::uint64_t SystemCode(const Common::Error& error) {
  const Common::ErrorNode* node = error.GetCause().GetNode();
  return node->type->GetNumberParam(node, "code");
}

// An absent parameter comes back as null and is turned into an empty string, since a std::string
// cannot be built from null.
std::string TextParam(const Common::Error& error, const char* name) {
  const Common::ErrorNode* node = error.GetNode();
  const char* value = node->type->GetTextParamA(node, name);
  return value ? value : "";
}

TEST(FileObject, ReadExactlyRecordsEndOfFileOnlyOverACleanState) {
  auto file = MakeFile("0123456789abcd");
  // The text has 14 bytes, so 4 remain after position 10 and the read of 10 falls short.
  file.Seek(10);
  char buffer[10] = {};
  file.Read(buffer, 10);
  EXPECT_EQ(std::string(buffer, 4), "abcd");
  const Common::Error first = file.GetLastError();
  EXPECT_EQ(first.GetCode(), FileError::kEndOfFile);
  EXPECT_EQ(first.GetText(), L"The end of the file has been reached.");
  EXPECT_STREQ(first.GetLocation().function, "i_file::Read");

  // A second short read records nothing further: the first error stays.
  file.Read(buffer, 10);
  // Equal node pointers prove that this is the same error and not a new one with the same code.
  EXPECT_EQ(file.GetLastError().GetNode(), first.GetNode());

  EXPECT_EQ(file.TakeLastError().GetCode(), FileError::kEndOfFile);
  EXPECT_FALSE(file.TakeLastError().IsSet());
}

TEST(FileObject, PendingErrorMakesOperationsDoNothingUntilTaken) {
  auto file = MakeFile("0123456789");
  file.Seek(2);
  // An unsupported request leaves an error pending without moving the position.
  ioctl_request request{MakeIoctlCode("XXXX")};
  file.IOCTL(request);
  ASSERT_TRUE(file.HasError());

  char buffer[4] = {};
  // The start value of 99 shows that even a skipped read sets the count to zero.
  std::size_t count = 99;
  file.Read(buffer, 4, count);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(file.Seek(5), 0u);
  EXPECT_EQ(file.SeekRel(1), 0u);
  EXPECT_EQ(file.SeekEnd(0), 0u);
  file.LockShared(0, 1, false);
  file.Unlock(0, 1);
  EXPECT_EQ(file.Size(), 10u) << "the memory file answers its size regardless";

  EXPECT_EQ(file.TakeLastError().GetCode(), FileError::kNotSupported);
  // Position 2 dates from before the error. Had one of the skipped seeks taken effect, the read
  // would start elsewhere.
  file.Read(buffer, 4, count);
  EXPECT_EQ(std::string(buffer, count), "2345") << "the position did not move meanwhile";
}

TEST(FileObject, NotSupportedDefaults) {
  struct Case {
    const char* name;
    void (*call)(Xml::MemoryFile&);
    const char* function;
  };
  // The function name in the error's location tells which class's default implementation answered.
  const std::vector<Case> cases = {
      {"IOCTL", [](Xml::MemoryFile& f) { ioctl_request r{MakeIoctlCode("GSYP")}; f.IOCTL(r); },
       "file_object::IOCTL"},
      {"LockShared", [](Xml::MemoryFile& f) { f.LockShared(0, 4, true); }, "ri_file::LockShared"},
      {"Unlock", [](Xml::MemoryFile& f) { f.Unlock(0, 4); }, "raccess_file::Unlock"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = MakeFile("abc");
    c.call(file);
    const Common::Error error = file.TakeLastError();
    EXPECT_EQ(error.GetCode(), 0x4000Eu);
    EXPECT_EQ(error.GetText(), L"The operation is not supported.");
    EXPECT_STREQ(error.GetLocation().function, c.function);

    // Over a pending error they record nothing.
    char buffer[8];
    // Three bytes cannot fill a buffer of 8, so this records an end-of-file error, which the call
    // after it must leave in place.
    file.Read(buffer, sizeof buffer);
    c.call(file);
    EXPECT_EQ(file.TakeLastError().GetCode(), FileError::kEndOfFile);
  }
}

TEST(FileObject, WriteAllRecordsDiskFullOnShortWrite) {
  // A capacity of 5 takes abc whole and then just the first two bytes of defg. The part that
  // fitted stays written although the write fails.
  Testing::FakeOutputFile file(5);
  EXPECT_FALSE(file.Write("abc", 3).IsSet());
  const Common::Error error = file.Write("defg", 4);
  EXPECT_EQ(error.GetCode(), FileError::kDiskFull);
  EXPECT_EQ(error.GetText(), L"The disk is full.");
  EXPECT_STREQ(error.GetLocation().function, "o_file::Write");
  EXPECT_EQ(file.data, "abcde");
  // Later writes do nothing while the error is pending.
  EXPECT_EQ(file.Write("h", 1).GetCode(), FileError::kDiskFull);
  EXPECT_EQ(file.data, "abcde");
}

TEST(FileObject, SizeOfRandomAccessFileKeepsThePosition) {
  auto file = MakeFile("0123456789");
  file.Seek(3);
  raccess_file& generic = file;
  // The qualified name bypasses virtual dispatch, so the base class's own version runs even where
  // the memory file overrides it.
  EXPECT_EQ(generic.raccess_file::Size(), 10u);
  EXPECT_EQ(file.SeekRel(0), 3u);
  generic.raccess_file::Rewind();
  EXPECT_EQ(file.SeekRel(0), 0u);
}

TEST(MemoryFile, ReadsAndSeeks) {
  struct Case {
    const char* name;
    std::int64_t seekEnd;  // position set with SeekEnd(delta)
    std::size_t asked;
    std::string expected;
  };
  // The deltas count from the end at 6: -2 gives position 4, 5 gives 11 and -7 gives -1. A
  // position outside the file reads nothing.
  const std::vector<Case> cases = {
      {"whole", -6, 10, "abcdef"},
      {"tail", -2, 10, "ef"},
      {"at the end", 0, 4, ""},
      {"beyond the end", 5, 4, ""},
      {"negative position", -7, 4, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = MakeFile("abcdef");
    file.SeekEnd(c.seekEnd);
    char buffer[16] = {};
    std::size_t count = 99;
    file.Read(buffer, c.asked, count);
    EXPECT_EQ(std::string(buffer, count), c.expected);
    EXPECT_FALSE(file.HasError()) << "a plain read never records an error";
  }
}

// The zip reader reads an empty central directory into an empty vector's
// null data; the sanitizer builds catch a copy to null.
TEST(MemoryFile, EmptyReadNeedsNoBuffer) {
  auto file = MakeFile("abcdef");
  file.Seek(2);
  std::size_t count = 99;
  file.Read(nullptr, 0, count);
  EXPECT_EQ(count, 0u);
  EXPECT_FALSE(file.HasError());
  char next = 0;
  file.Read(&next, 1, count);
  EXPECT_EQ(next, 'c') << "the position stays";
}

TEST(FileErrors, MapsWindowsErrors) {
  struct Case {
    std::uint32_t windowsError;
    std::uint32_t expected;
  };
  // A value of the form 0x8007xxxx is an HRESULT that wraps a Win32 code, so 0x80070005 maps as 5
  // does. 0x80040005 has another facility and is not unwrapped, although its low half is 5 too. An
  // expected 0 means that there is no mapping.
  const std::vector<Case> cases = {
      {32, 0x40017},         {33, 0x40017},     {2, 0x40011},   {3, 0x4002D},
      {5, 0x40014},          {0x80070005, 0x40014}, {38, 0x40002}, {112, 0x40004},
      {1223, 0x4000F},       {1232, 0x40015},   {6, 0},         {0x80040005, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MapWin32ErrorToFileError(c.windowsError), c.expected) << c.windowsError;
  }
}

TEST(FileErrors, Win32ErrorKeepsDefaultsOnlyWhenUnmapped) {
  const wchar_t* defaultText = FileError::GetText(FileError::kReadFailed);
  // 32 has a mapping, so both the code and the text passed in are replaced. The cause holds it in
  // HRESULT form: 32 is 0x20, which gives 0x80070020.
  Platform::SetLastError(32);
  Common::Error mapped = MakeWin32FileError(COMMON_ERROR_LOCATION, "LockFileEx", FileError::kReadFailed, defaultText);
  EXPECT_EQ(mapped.GetCode(), 0x40017u);
  EXPECT_EQ(mapped.GetText(), L"Failed to lock the file.");
  EXPECT_EQ(TextParam(mapped, "function"), "LockFileEx");
  EXPECT_EQ(mapped.GetCause().GetCode(), Common::kSystemErrorCode);
  EXPECT_EQ(SystemCode(mapped), 0x80070020u);

  // 6 has no mapping, so the code and text passed in stay, yet the cause still records the system
  // code.
  Platform::SetLastError(6);
  Common::Error unmapped = MakeWin32FileError(COMMON_ERROR_LOCATION, "ReadFile", FileError::kReadFailed, defaultText);
  EXPECT_EQ(unmapped.GetCode(), FileError::kReadFailed);
  EXPECT_EQ(unmapped.GetText(), L"Error occurred while reading the file.");
  EXPECT_EQ(SystemCode(unmapped), 0x80070006u);
}

}  // namespace
