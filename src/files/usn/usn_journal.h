#pragma once

// The change journal of a volume: its state, readers that hand out its
// records in order from a USN, and the name and parent of a file by its
// file reference number. Construction and GetNext throw Common::Error;
// CreateReader and GetFileRecordInfo return it.
//
// The control requests go to a UsnDevice: the volume handle (UsnFile), or
// a fake in tests.

#include "core/error/error.h"
#include "core/fileobj/file_object.h"
#include "platform/threading/event.h"

#include <cstdint>
#include <memory>
#include <string>

// USN_JOURNAL_DATA_V0.
struct USN_JOURNAL_DATA {
  std::uint64_t UsnJournalID = 0;
  std::int64_t FirstUsn = 0;
  std::int64_t NextUsn = 0;
  std::int64_t LowestValidUsn = 0;
  std::int64_t MaxUsn = 0;
  std::uint64_t MaximumSize = 0;
  std::uint64_t AllocationDelta = 0;
};
static_assert(sizeof(USN_JOURNAL_DATA) == 56);

// USN_RECORD_V2 as the volume writes it; FileName is FileNameLength bytes
// at FileNameOffset.
struct USN_RECORD {
  std::uint32_t RecordLength;
  std::uint16_t MajorVersion;
  std::uint16_t MinorVersion;
  std::uint64_t FileReferenceNumber;
  std::uint64_t ParentFileReferenceNumber;
  std::int64_t Usn;
  std::int64_t TimeStamp;
  std::uint32_t Reason;
  std::uint32_t SourceInfo;
  std::uint32_t SecurityId;
  std::uint32_t FileAttributes;
  std::uint16_t FileNameLength;
  std::uint16_t FileNameOffset;
};
inline constexpr std::uint32_t kUsnRecordNameOffset = 60;

// DeviceIoControl of one volume: false with the thread's last Windows error.
class UsnDevice {
 public:
  virtual ~UsnDevice() = default;
  virtual bool Control(std::uint32_t code, const void* in, std::uint32_t inSize, void* out, std::uint32_t outSize,
                       std::uint32_t& returned) = 0;
};

// The volume of a mount point ("C:\"), opened by its volume name.
class UsnFile : public UsnDevice {
 public:
  explicit UsnFile(const wchar_t* mountPoint);
  ~UsnFile() override;
  UsnFile(const UsnFile&) = delete;
  UsnFile& operator=(const UsnFile&) = delete;
  bool Control(std::uint32_t code, const void* in, std::uint32_t inSize, void* out, std::uint32_t outSize,
               std::uint32_t& returned) override;

 private:
  Platform::HANDLE handle_ = nullptr;
};

class UsnJournalReader {
 public:
  virtual ~UsnJournalReader() = default;
  // The next record, valid until the next call; null when there is none now.
  virtual const USN_RECORD* GetNext() = 0;
};

class UsnJournal {
 public:
  virtual ~UsnJournal() = default;
  virtual const USN_JOURNAL_DATA* GetJournalData() = 0;
  // Start 0: the oldest record there is. The slot changes only on success.
  virtual Common::Error CreateReader(std::int64_t start, std::unique_ptr<UsnJournalReader>& slot) = 0;
};

class UsnJournalImpl : public UsnJournal {
 public:
  explicit UsnJournalImpl(const wchar_t* mountPoint);
  explicit UsnJournalImpl(std::unique_ptr<UsnDevice> device);
  const USN_JOURNAL_DATA* GetJournalData() override { return &data_; }
  Common::Error CreateReader(std::int64_t start, std::unique_ptr<UsnJournalReader>& slot) override;

 private:
  std::unique_ptr<UsnDevice> device_;
  USN_JOURNAL_DATA data_;
};

struct file_record_info {
  std::uint64_t parent = 0;
  std::wstring name;
};

class FileRecordInfoReader {
 public:
  virtual Common::Error GetFileRecordInfo(std::uint64_t reference, file_record_info& info) = 0;
  virtual ~FileRecordInfoReader() = default;
};

class FileRecordInfoReaderImpl : public FileRecordInfoReader {
 public:
  explicit FileRecordInfoReaderImpl(const wchar_t* mountPoint);
  explicit FileRecordInfoReaderImpl(std::unique_ptr<UsnDevice> device) : device_(std::move(device)) {}
  Common::Error GetFileRecordInfo(std::uint64_t reference, file_record_info& info) override;

 private:
  std::unique_ptr<UsnDevice> device_;
};

// "USNJ": the journal of the directory's volume (replaces what was there).
struct ioctl_usn_journal : ioctl_request {
  static constexpr std::uint32_t kCode = MakeIoctlCode("USNJ");
  ioctl_usn_journal() : ioctl_request{kCode} {}
  std::unique_ptr<UsnJournal> journal;
};

// "FREI": the file-record reader of the directory's volume.
struct ioctl_file_record_reader : ioctl_request {
  static constexpr std::uint32_t kCode = MakeIoctlCode("FREI");
  ioctl_file_record_reader() : ioctl_request{kCode} {}
  std::unique_ptr<FileRecordInfoReader> reader;
};
