/*
 * Tests reading a volume's change journal and looking up file records. A fake device answers the
 * control codes from a list in memory, using the buffer layout of the real calls, so the readers
 * run their own parsing, paging and error paths. Tests arrange the fake, hand it to a journal or
 * record reader, and go on changing it through a plain pointer while the reader is in use. The
 * last test asks the emulated volume instead, which has no journal.
 */
#include "files/usn/usn_journal.h"

#include "core/fileobj/file_object_errors.h"
#include "files/files_test_support.h"
#include "files/paths/file_system_root.h"
#include "platform/files/volume_journal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

namespace Win32 = Platform::Win32;

// A journal in memory: records numbered by their offsets, as a volume does;
// records below `lowestValid` have been purged.
class FakeJournal : public UsnDevice {
 public:
  struct Entry {
    std::int64_t usn;
    std::uint64_t reference;
    std::uint64_t parent;
    std::wstring name;
  };

  // A record's USN is the current end of the journal, and the end then moves on by the record's
  // length. Records therefore lie one behind the other in ascending order, as the reading loop in
  // Control expects.
  void Add(std::uint64_t reference, std::uint64_t parent, const std::wstring& name) {
    entries.push_back({nextUsn, reference, parent, name});
    nextUsn += static_cast<std::int64_t>(Length(name));
  }
  // Drops the records below the given USN but leaves firstUsn alone, so the two bounds can differ.
  void Purge(std::int64_t below) {
    lowestValid = below;
    std::erase_if(entries, [below](const Entry& e) { return e.usn < below; });
  }

  // Answers a query with the journal's bounds. Any other code fills the buffer with the position
  // for the next call in the first 8 bytes and with whole records after it; a result of just 8
  // bytes means that there was nothing to return.
  bool Control(std::uint32_t code, const void* in, std::uint32_t, void* out, std::uint32_t outSize,
               std::uint32_t& returned) override {
    auto* bytes = static_cast<std::uint8_t*>(out);
    ++calls;
    if (code == Win32::FSCTL_QUERY_USN_JOURNAL) {
      USN_JOURNAL_DATA data;
      data.UsnJournalID = 77;
      data.FirstUsn = firstUsn;
      data.NextUsn = nextUsn;
      data.LowestValidUsn = lowestValid;
      std::memcpy(out, &data, sizeof data);
      returned = sizeof data;
      return true;
    }
    std::int64_t start = 0;
    // The input structures for reading and for enumerating both begin with their 64-bit start, so
    // one copy serves both.
    std::memcpy(&start, in, 8);
    const bool enumerating = code == Win32::FSCTL_ENUM_USN_DATA;
    std::uint32_t at = 8;
    // A read that reaches the end continues at nextUsn, where a record added later will stand. An
    // enumeration that reaches the end reports 0.
    std::int64_t next = enumerating ? 0 : nextUsn;
    for (const Entry& e : entries) {
      // Enumeration selects by file reference and reading by USN. Both go through the entries in
      // the order they were added, so references should be added in ascending order for an
      // enumeration.
      const bool wanted = enumerating ? e.reference >= static_cast<std::uint64_t>(start) : e.usn >= start;
      if (!wanted) continue;
      if (at + Length(e.name) > outSize) {
        // The first record that does not fit becomes the next start, so it is neither split nor
        // skipped.
        next = enumerating ? static_cast<std::int64_t>(e.reference) : e.usn;
        break;
      }
      at += Write(e, bytes + at);
    }
    std::memcpy(bytes, &next, 8);
    returned = at;
    return true;
  }

  std::vector<Entry> entries;
  std::int64_t firstUsn = 4096;
  std::int64_t lowestValid = 4096;
  std::int64_t nextUsn = 4096;
  int calls = 0;

 private:
  static std::uint32_t Length(const std::wstring& name) {
    // Header and name, at 2 bytes a character, are rounded up to a multiple of 8. With the name at
    // offset 60, the name x gives 60 + 2 + 7 = 69, which is cut down to 64.
    return static_cast<std::uint32_t>((kUsnRecordNameOffset + name.size() * 2 + 7) & ~std::size_t{7});
  }
  static std::uint32_t Write(const Entry& e, std::uint8_t* at) {
    USN_RECORD record = {};
    record.RecordLength = Length(e.name);
    record.MajorVersion = 2;
    record.FileReferenceNumber = e.reference;
    record.ParentFileReferenceNumber = e.parent;
    record.Usn = e.usn;
    record.FileNameLength = static_cast<std::uint16_t>(e.name.size() * 2);
    record.FileNameOffset = kUsnRecordNameOffset;
    // Clears the padding behind the name, so a record does not carry bytes of an earlier answer.
    std::memset(at, 0, record.RecordLength);
    std::memcpy(at, &record, kUsnRecordNameOffset);
    for (std::size_t i = 0; i < e.name.size(); ++i) {
      // The name is written as 16-bit units, low byte first, whatever the width of wchar_t on the
      // host.
      at[kUsnRecordNameOffset + 2 * i] = static_cast<std::uint8_t>(e.name[i]);
      at[kUsnRecordNameOffset + 2 * i + 1] = static_cast<std::uint8_t>(e.name[i] >> 8);
    }
    return record.RecordLength;
  }
};

// The journal over a fake the test keeps a view of.
struct Journal {
  // Points into the device that the journal owns, so it is valid only while the journal lives.
  FakeJournal* fake;
  std::unique_ptr<UsnJournalImpl> journal;
};
Journal MakeJournal(const std::function<void(FakeJournal&)>& arrange) {
  auto device = std::make_unique<FakeJournal>();
  // The address is taken before the device moves into the journal; moving the unique_ptr does not
  // move the object. The arranging function runs first, so the journal never sees a half-prepared
  // device.
  FakeJournal* fake = device.get();
  arrange(*fake);
  return {fake, std::make_unique<UsnJournalImpl>(std::move(device))};
}

// Gives 0 both when a record was returned and at the end of the journal. Each call that succeeds
// uses up a record.
std::uint32_t ThrownCode(UsnJournalReader& reader) {
  try {
    reader.GetNext();
  } catch (const Common::Error& error) {
    return error.GetCode();
  }
  return 0;
}

TEST(UsnJournalTest, RecordsComeInOrderAcrossReadsAndNewOnesLater) {
  Journal j = MakeJournal([](FakeJournal& f) {
    // With names at offset 60 the records take 72 bytes up to file99 and 80 from file100 on: 100 *
    // 72 + 500 * 80 = 47200 bytes, more than one buffer of 32 KiB.
    for (std::uint64_t i = 0; i < 600; ++i) f.Add(100 + i, 5, L"file" + std::to_wstring(i));
  });
  std::unique_ptr<UsnJournalReader> reader;
  ASSERT_FALSE(j.journal->CreateReader(0, reader).IsSet());
  std::vector<std::int64_t> seen;
  while (const USN_RECORD* record = reader->GetNext()) seen.push_back(record->Usn);
  ASSERT_EQ(seen.size(), 600u);
  for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], j.fake->entries[i].usn);
  EXPECT_GT(j.fake->calls, 3);  // more than one read of 32 KiB
  // Null means that there is nothing more at present, not that the reader is finished: it delivers
  // the record added next.
  EXPECT_EQ(reader->GetNext(), nullptr);
  j.fake->Add(900, 5, L"late");
  const USN_RECORD* late = reader->GetNext();
  ASSERT_NE(late, nullptr);
  EXPECT_EQ(late->FileReferenceNumber, 900u);
}

TEST(UsnJournalTest, TheOldestReadableRecordBoundsTheStart) {
  Journal j = MakeJournal([](FakeJournal& f) {
    for (std::uint64_t i = 0; i < 4; ++i) f.Add(i, 5, L"x");
    f.firstUsn = 100;
    // The purge removes two of the four records and makes the third the lowest valid one, while
    // firstUsn stays at 100. A start of 0 must therefore mean the lowest valid USN and not the
    // first.
    f.Purge(f.entries[2].usn);
  });
  std::unique_ptr<UsnJournalReader> reader;
  ASSERT_FALSE(j.journal->CreateReader(0, reader).IsSet());
  // After the purge, index 0 is the record that was added third.
  EXPECT_EQ(reader->GetNext()->Usn, j.fake->entries[0].usn);

  UsnJournalReader* before = reader.get();
  // A start of 0 asks for the oldest record, but an explicit start below the lowest valid USN is
  // an error, and the caller's reader is left as it was.
  EXPECT_EQ(j.journal->CreateReader(j.fake->lowestValid - 8, reader).GetCode(), FileError::kUsnNoData);
  EXPECT_EQ(reader.get(), before);
}

TEST(UsnJournalTest, PurgedRecordsAndStartsBetweenRecordsAreNotFound) {
  const auto many = [](FakeJournal& f) {
    // With names at offset 60 a record takes 72 bytes, so 700 of them need 50400 bytes and do not
    // fit into one read of 32 KiB.
    for (std::uint64_t i = 0; i < 700; ++i) f.Add(i, 5, L"name");
  };
  // A start inside a record is no record's USN.
  Journal j = MakeJournal(many);
  std::unique_ptr<UsnJournalReader> between;
  // Creating the reader succeeds; the mismatch shows at the first GetNext, when the record
  // returned has a later USN than the one asked for.
  ASSERT_FALSE(j.journal->CreateReader(j.fake->entries[3].usn + 8, between).IsSet());
  EXPECT_EQ(ThrownCode(*between), FileError::kUsnEntryNotFound);

  // The records after the first read are purged before the reader gets to them.
  Journal purged = MakeJournal(many);
  std::unique_ptr<UsnJournalReader> slow;
  ASSERT_FALSE(purged.journal->CreateReader(0, slow).IsSet());
  ASSERT_NE(slow->GetNext(), nullptr);
  // Only the last record is left. What the first read fetched is already in the reader's buffer
  // and is still handed out; the gap shows at the next read.
  purged.fake->Purge(purged.fake->entries.back().usn);
  std::uint32_t code = 0;
  // Starts at 1 for the record taken above, so the limit of 700 covers all the records that were
  // added.
  int handedOut = 1;
  for (; handedOut < 700 && code == 0; ++handedOut) code = ThrownCode(*slow);
  EXPECT_EQ(code, FileError::kUsnEntryNotFound);
  EXPECT_LT(handedOut, 700);
}

TEST(UsnJournalTest, MalformedRecordsAreCorrupted) {
  // Passes calls on to the fake and then spoils the answer to a read, so the query made before it
  // still works.
  struct Broken : FakeJournal {
    bool Control(std::uint32_t code, const void* in, std::uint32_t inSize, void* out, std::uint32_t outSize,
                 std::uint32_t& returned) override {
      const bool ok = FakeJournal::Control(code, in, inSize, out, outSize, returned);
      // More than 8 bytes means that a record follows the position; its length is the first field,
      // right at offset 8.
      if (code == Win32::FSCTL_READ_USN_JOURNAL && returned > 8) {
        auto* length = static_cast<std::uint8_t*>(out) + 8;
        length[0] = 0xFF;  // longer than the bytes returned
        length[1] = 0xFF;
      }
      return ok;
    }
  };
  auto device = std::make_unique<Broken>();
  device->Add(1, 5, L"x");
  UsnJournalImpl journal(std::move(device));
  std::unique_ptr<UsnJournalReader> reader;
  ASSERT_FALSE(journal.CreateReader(0, reader).IsSet());
  EXPECT_EQ(ThrownCode(*reader), FileError::kCorrupted);
}

TEST(UsnJournalTest, FileRecordsByReference) {
  auto device = std::make_unique<FakeJournal>();
  // References are added in ascending order, since the enumeration starts at the first one not
  // below the number asked for.
  device->Add(42, 7, L"report.txt");
  device->Add(50, 42, L"other");
  FileRecordInfoReaderImpl reader(std::move(device));
  file_record_info info;
  ASSERT_FALSE(reader.GetFileRecordInfo(42, info).IsSet());
  EXPECT_EQ(info.name, L"report.txt");
  EXPECT_EQ(info.parent, 7u);
  // The enumeration from 43 finds 50, the next higher reference. A record with another number must
  // not be taken for the answer.
  EXPECT_EQ(reader.GetFileRecordInfo(43, info).GetCode(), FileError::kUsnEntryNotFound);
}

class UsnVolumeTest : public FilesTest::MachineTest {};

TEST_F(UsnVolumeTest, TheEmulatedVolumeHasNoJournal) {
  std::filesystem::create_directories(DriveC() + "/watched");
  std::unique_ptr<i_dir> dir(CreateFileSystemRoot()->OpenDir(L"C:\\watched"));
  ASSERT_TRUE(dir);
  ioctl_usn_journal journal;
  dir->IOCTL(journal);
  // Taking the error clears the directory, so the check after the next IOCTL sees that call alone.
  const Common::Error error = dir->TakeLastError();
  EXPECT_EQ(journal.journal, nullptr);
  EXPECT_EQ(FilesTest::FunctionParam(error), "DeviceIoControl(FSCTL_QUERY_USN_JOURNAL)");
  EXPECT_EQ(FilesTest::WindowsCause(error), Win32::ERROR_JOURNAL_NOT_ACTIVE);

  ioctl_file_record_reader records;
  dir->IOCTL(records);
  // The record reader is handed out without an error even here; the inactive journal shows when a
  // record is requested from it.
  ASSERT_FALSE(dir->TakeLastError().IsSet());
  ASSERT_NE(records.reader, nullptr);
  file_record_info info;
  EXPECT_EQ(FilesTest::WindowsCause(records.reader->GetFileRecordInfo(5, info)), Win32::ERROR_JOURNAL_NOT_ACTIVE);

  wchar_t name[260];
  // The folder exists but is not a mount point, so it has no volume name, and opening it as a
  // volume below has to throw.
  EXPECT_FALSE(Platform::GetVolumeNameForVolumeMountPointW(L"C:\\watched\\", name, 260));
  try {
    UsnFile notARoot(L"C:\\watched\\");
    ADD_FAILURE() << "a folder opened as a volume";
  } catch (const Common::Error& thrown) {
    EXPECT_EQ(thrown.GetCode(), FileError::kOpenFailed);
  }
}

}  // namespace
