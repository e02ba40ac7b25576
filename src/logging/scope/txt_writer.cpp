/*
 * Appends batches of records to a plain text file and rotates it by day or size. Write reopens the
 * file if needed, lets CheckDay rotate first, then takes the size from SeekEnd and writes up to
 * maxSize, rotating as often as the batch requires. Both kinds of rotation go through
 * RotateAndReopen with rotation_ held, which keeps ReadLog out while files are renamed. With
 * compress set to 2, each file leaving number 0 is queued for compression.
 */
#include "logging/scope/txt_writer.h"

#include <algorithm>

#include "core/error/safe_assert.h"
#include "logging/backends/compression_queue.h"
#include "logging/manager/self_diagnostics.h"
#include "logging/record/local_time.h"
#include "platform/threading/clock.h"
#include "platform/files/file_io.h"
#include "platform/system/last_error.h"

namespace Logging {
namespace {

// The most that WriteOnce can take, as its length has 32 bits.
constexpr std::uint64_t kMaxWrite = 0xFFFFFFFF;
constexpr std::uint32_t kNoLimit = 0xFFFFFFFF;

std::int64_t NowSeconds() { return Platform::GetSystemTimeNs() / 1000000000; }

}  // namespace

TxtWriter::TxtWriter(std::string folder, LogWriterHost& host) : LogWriter(std::move(folder), host) {}

TxtWriter::~TxtWriter() { FileIo::Close(); }

std::uint32_t TxtWriter::Open() {
  CompactFileNumbers();
  FileIo::Close();
  // A file last changed on an earlier day thus makes CheckDay rotate at the first Write.
  if (FileIo::Open(true, 0)) dayTime_ = GetOpenedModificationTime();
  // Write opens again when this failed.
  return 0;
}

std::string TxtWriter::GetFileName(std::int32_t index, bool full) {
  std::string name = LogWriter::GetFileName(index, full);
  // File 0 stays without the suffix because it is still being appended to as plain text.
  if (Config().compress == 2 && index != 0) name += ".gz";
  return name;
}

void TxtWriter::RenameFirst(const std::string& from, const std::string& to) {
  RenameLogFile(from, to);
  // The file already bears its .gz name here, though its content is still the plain text written
  // as file 0.
  if (Config().compress == 2) QueueCompression(to, to + ".tmp");
}

std::int32_t TxtWriter::ReadLog(std::int32_t lines, std::string& text, std::int32_t index) {
  std::lock_guard<std::mutex> hold(rotation_);
  return ReadTail(lines, text, index);
}

// Besides giving the size, the seek puts the file position at the end, so the next WriteAll
// appends.
std::int64_t TxtWriter::SeekEnd() {
  if (!SAFE_ASSERT(GetDescriptor() != -1)) return -1;
  const std::int64_t size = Platform::Seek(GetDescriptor(), 0, Platform::Crt::SEEK_FROM_END);
  if (size < 0) ReportLoggingError("TxtWriter: _lseek error %i", static_cast<int>(Platform::GetLastError()));
  return size;
}

std::int64_t TxtWriter::WriteOnce(const char* data, std::uint32_t length) {
  return Platform::Write(GetDescriptor(), data, length);
}

// A single write may store only part of the data, so this goes on from where it stopped. An answer
// of 0 counts as a failure, since repeating it might never end. On false, part of the data may
// already be in the file.
bool TxtWriter::WriteAll(const char* data, std::uint64_t length) {
  while (length > 0) {
    const auto chunk = static_cast<std::uint32_t>(std::min(length, kMaxWrite));
    const std::int64_t written = WriteOnce(data, chunk);
    if (written < 0) {
      ReportLoggingError("TxtWriter: write error %i", static_cast<int>(Platform::GetLastError()));
      return false;
    }
    if (written == 0) {
      ReportLoggingError("TxtWriter: write returned 0");
      return false;
    }
    data += written;
    length -= static_cast<std::uint64_t>(written);
  }
  return true;
}

// Takes no lock itself; the caller holds rotation_. The file is closed first, as Rotate renames
// it.
bool TxtWriter::RotateAndReopen() {
  FileIo::Close();
  Rotate();
  return FileIo::Open(false, 0);
}

// False only when the file could not be reopened after a rotation; Write then gives up the batch,
// and its next call tries to open again.
bool TxtWriter::CheckDay() {
  const std::int64_t now = NowSeconds();
  const LocalTime stored = ToLocalTime(dayTime_ * 1000000000);
  const LocalTime today = ToLocalTime(now * 1000000000);
  if (IsSameDay(stored, today)) return true;
  std::lock_guard<std::mutex> hold(rotation_);
  TraceSelfRedirected("TxtWriter(%s): Rotate logs. day=%li prev=%li", GetFileName(0, true).c_str(),
                      static_cast<long>(today.day), static_cast<long>(stored.day));
  if (!RotateAndReopen()) return false;
  dayTime_ = now;
  return true;
}

void TxtWriter::Write(const std::vector<char>& text, std::vector<std::uint64_t>& sizes) {
  CheckThread(true);
  if (!IsOpen()) {
    if (!FileIo::Open(true, 0)) return;
    dayTime_ = GetOpenedModificationTime();
  }
  const std::uint64_t max = Config().maxSize == kNoLimit ? UINT64_MAX : Config().maxSize;
  // Comes before SeekEnd, because a rotation here replaces the file whose size is about to be
  // taken.
  if (Config().oneday && !CheckDay()) return;
  const char* head = text.data();
  const char* const tail = text.data() + text.size();
  std::int64_t position = SeekEnd();
  if (position < 0 || head == tail) return;
  auto size = static_cast<std::uint64_t>(position);
  while (true) {
    if (size < max) {
      const std::uint64_t cb = std::min(static_cast<std::uint64_t>(tail - head), kMaxWrite);
      if (size + cb <= max) {
        WriteAll(head, cb);
        sizes.clear();
        return;
      }
      // The record that reaches the limit still goes into this file whole. With max 1000, size 900
      // and records of 60, 80 and 160 bytes, the limit is 100 and n is 140. The file ends at 1040,
      // and the last record goes into the next one.
      const std::uint64_t n = TakeRecords(sizes, std::min(max - size, kMaxWrite), true);
      if (!SAFE_ASSERT(n != 0 && n <= cb)) return;
      if (!WriteAll(head, n)) return;
      head += n;
      SAFE_ASSERT(head <= tail);
      size += n;
      if (size < max) {
        if (head == tail) return;
        continue;
      }
    }
    {
      // Held for the rotation alone, so ReadLog can run between and during ordinary writes.
      std::lock_guard<std::mutex> hold(rotation_);
      TraceSelfRedirected("TxtWriter(%s): Rotate logs. size=%llu max=%llu", GetFileName(0, true).c_str(),
                          static_cast<unsigned long long>(size), static_cast<unsigned long long>(max));
      if (!RotateAndReopen()) return;
      position = SeekEnd();
      if (position < 0) return;
      size = static_cast<std::uint64_t>(position);
      // Happens when file 0 could not be moved away, or with a maxSize of 0; going on would rotate
      // again and again.
      if (size >= max) {
        ReportLoggingError("txtWriter: size >= maxSize after log rotation");
        return;
      }
    }
    if (head == tail) return;
  }
}

}  // namespace Logging
