#pragma once

// Reads a volume's journal from a USN in pieces of up to 32 KiB of records,
// handing them out in place. Each read must continue exactly where the last
// one ended (the next record's USN, or the same USN when nothing was
// written); otherwise the records asked for are gone and the read fails
// with 0x4002A.

#include "files/usn/usn_journal.h"

#include <cstdint>
#include <vector>

class UsnJournalReaderImpl : public UsnJournalReader {
 public:
  UsnJournalReaderImpl(UsnDevice& device, std::int64_t start, std::uint64_t journalId);
  const USN_RECORD* GetNext() override;

 private:
  void DoRead();

  UsnDevice& device_;
  struct {
    std::int64_t StartUsn;
    std::uint32_t ReasonMask;
    std::uint32_t ReturnOnlyOnClose;
    std::uint64_t Timeout;
    std::uint64_t BytesToWaitFor;
    std::uint64_t UsnJournalID;
  } request_;
  std::uint32_t bytesLeft_ = 0;
  std::size_t current_ = 0;
  std::vector<std::uint8_t> buffer_;
};

// The record at the head of `bytes` records (after any header the caller
// skipped), checked against the bytes there are; null when there is none
// or it does not fit.
const USN_RECORD* FirstRecord(const std::uint8_t* enumOutput, std::uint32_t size);
// Whether a record of at most `room` bytes is whole and well formed.
bool IsWholeRecord(const USN_RECORD& record, std::uint32_t room);
