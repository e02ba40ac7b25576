/*
 * Hands out change-journal records one by one from a buffer that FSCTL_READ_USN_JOURNAL fills,
 * reading again once the buffer is used up. The request holds the USN to resume from: each reply
 * replaces it, and the next reply's first record is held against it. Records are pointers into the
 * buffer, so a later GetNext that reads again overwrites them.
 */
#include "files/usn/usn_journal_reader.h"

#include "core/fileobj/file_object_errors.h"
#include "platform/files/volume_journal.h"

namespace {

constexpr std::uint32_t kRecordBytes = 32768;
constexpr std::uint32_t kUsnBytes = 8;

std::int64_t Get64(const std::uint8_t* p) {
  std::uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = value << 8 | p[i];
  return static_cast<std::int64_t>(value);
}

}  // namespace

// The lower bound on the length also guarantees progress: GetNext advances by it, so a zero would
// return the same record forever. Multiples of 8 keep the following record aligned.
bool IsWholeRecord(const USN_RECORD& record, std::uint32_t room) {
  return record.RecordLength >= kUsnRecordNameOffset && record.RecordLength <= room &&
         record.RecordLength % 8 == 0 && record.FileNameOffset >= kUsnRecordNameOffset &&
         static_cast<std::uint32_t>(record.FileNameOffset) + record.FileNameLength <= record.RecordLength;
}

const USN_RECORD* FirstRecord(const std::uint8_t* enumOutput, std::uint32_t size) {
  if (size < kUsnBytes + kUsnRecordNameOffset) return nullptr;
  const auto* record = reinterpret_cast<const USN_RECORD*>(enumOutput + kUsnBytes);
  return IsWholeRecord(*record, size - kUsnBytes) ? record : nullptr;
}

UsnJournalReaderImpl::UsnJournalReaderImpl(UsnDevice& device, std::int64_t start, std::uint64_t journalId)
    : device_(device), request_{start, 0xFFFFFFFF, 0, 0, 0, journalId}, buffer_(kUsnBytes + kRecordBytes) {
  // The device takes the request as raw bytes, 8+4+4+8+8+8; padding would shift the fields.
  static_assert(sizeof request_ == 40);
}

void UsnJournalReaderImpl::DoRead() {
  std::uint32_t returned = 0;
  if (!device_.Control(Platform::Win32::FSCTL_READ_USN_JOURNAL, &request_, sizeof request_, buffer_.data(),
                       static_cast<std::uint32_t>(buffer_.size()), returned)) {
    throw MakeWin32FileError(COMMON_ERROR_LOCATION, "DeviceIoControl(FSCTL_READ_USN_JOURNAL)",
                             FileError::kReadFailed, FileError::GetText(FileError::kReadFailed));
  }
  if (returned < kUsnBytes || returned > buffer_.size()) {
    throw FileError::Make(COMMON_ERROR_LOCATION, FileError::kCorrupted);
  }
  // Saved before the reply's leading 8 bytes replace it, for the continuity check.
  const std::int64_t asked = request_.StartUsn;
  request_.StartUsn = Get64(buffer_.data());
  bytesLeft_ = returned - kUsnBytes;
  current_ = kUsnBytes;
  // Anything else than the records that follow the last read means they
  // were purged or the start was no record's USN.
  const bool continues =
      bytesLeft_ == 0 ? request_.StartUsn == asked
                      : bytesLeft_ >= kUsnRecordNameOffset &&
                            reinterpret_cast<const USN_RECORD*>(buffer_.data() + current_)->Usn == asked;
  if (!continues) {
    bytesLeft_ = 0;
    throw FileError::Make(COMMON_ERROR_LOCATION, FileError::kUsnEntryNotFound);
  }
}

const USN_RECORD* UsnJournalReaderImpl::GetNext() {
  if (bytesLeft_ == 0) DoRead();
  // Nothing new was written; the next call asks again from the same USN.
  if (bytesLeft_ == 0) return nullptr;
  const auto* record = reinterpret_cast<const USN_RECORD*>(buffer_.data() + current_);
  if (!IsWholeRecord(*record, bytesLeft_)) {
    // Without a sound length the next record cannot be found, so the rest is dropped.
    bytesLeft_ = 0;
    throw FileError::Make(COMMON_ERROR_LOCATION, FileError::kCorrupted);
  }
  current_ += record->RecordLength;
  bytesLeft_ -= record->RecordLength;
  return record;
}
