/*
 * Writes batches of records into gzip members and rotates the file set by day or size. Write fills
 * the current member up to CHUNK_SIZE bytes of text and then calls Flush, which ends the member,
 * rotates if due and begins the next one. Rotation happens only between members, since the size on
 * disk is complete only once the stream is closed. ReadLog opens the file separately and shares
 * just rotation_ with the writing side.
 */
#include "logging/scope/gz_writer.h"

#include <cstring>

#include "core/error/safe_assert.h"
#include "logging/manager/self_diagnostics.h"
#include "logging/record/local_time.h"
#include "logging/record/log.h"
#include "platform/threading/clock.h"
#include "platform/files/file_io.h"
#include <unistd.h>

namespace Logging {
namespace {

constexpr std::uint32_t kNoLimit = 0xFFFFFFFF;

std::int64_t NowSeconds() { return Platform::GetSystemTimeNs() / 1000000000; }

// ToLocalTime takes nanoseconds, while dayTime_ is kept in seconds.
LocalTime DayOf(std::int64_t seconds) { return ToLocalTime(seconds * 1000000000); }

}  // namespace

GzWriter::GzWriter(std::string folder, LogWriterHost& host) : LogWriter(std::move(folder), host) {}

GzWriter::~GzWriter() { CloseFile(); }

std::uint32_t GzWriter::Open() {
  CompactFileNumbers();
  CloseFile();
  // Set before OpenFile, whose error reports print it.
  name_ = GetFileName(0, false);
  TraceSelfRedirected("process=%i LogScope %s", static_cast<int>(getpid()), name_.c_str());
  // Flush opens again when this failed.
  OpenFile();
  return 0;
}

// The base class asks for names through this override, so its probing and renaming also work on
// the .gz files.
std::string GzWriter::GetFileName(std::int32_t index, bool full) { return LogWriter::GetFileName(index, full) + ".gz"; }

// Compares local calendar days, not elapsed time: 23:59 and 00:01 two minutes later are different
// days.
bool GzWriter::IsNewDay() const { return !IsSameDay(DayOf(dayTime_), DayOf(NowSeconds())); }

// The lock keeps ReadLog from opening a file while the numbers shift. It is still held when the
// base class calls NotifyRotation, so that callback must not call ReadLog.
void GzWriter::Rotate() {
  std::lock_guard<std::mutex> hold(rotation_);
  CloseFile();
  LogWriter::Rotate();
  OpenFile();
}

// The sizes must add up to the text, because head advances by the sums taken from them. With 60000
// bytes in the member the limit is 5536: of records of 3000, 2000 and 1000 bytes the first two go
// in. The next pass has a limit of 536 but still takes the third, which brings the member to 66000
// and causes a Flush.
void GzWriter::Write(const std::vector<char>& text, std::vector<std::uint64_t>& sizes) {
  CheckThread(true);
  if (Config().oneday && IsNewDay()) Flush();
  const char* head = text.data();
  const char* const tail = text.data() + text.size();
  bool flushed = false;
  while (head < tail && stream_ != nullptr) {
    std::int64_t position = Tell();
    if (position < 0) return;
    if (position < CHUNK_SIZE) {
      const auto count = static_cast<unsigned>(TakeRecords(sizes, CHUNK_SIZE - position, false));
      const int written = gzwrite(stream_, head, count);
      if (written < 0 || static_cast<unsigned>(written) < count) {
        ReportLoggingError("gzWriter: gzwrite failed: nb=%u rc=%i", count, written);
        // The stream must be closed first, as RestartChunkAt refuses to cut the file under an open
        // one.
        EndChunk();
        ReportLoggingError("gzWriter: overwrite damaged chunk at %lxh", static_cast<unsigned long>(memberStart_));
        if (!RestartChunkAt(memberStart_)) {
          ReportLoggingError("gzWriter: unable to begin chunk: %i", 1);
          return;
        }
      }
      // The records of a failed write are lost with their member.
      head += count;
      position = Tell();
      // A member still full straight after a Flush means that no new one was begun; the check
      // above then ends the loop instead of flushing forever.
      if (position < 0) return;
    } else if (flushed) {
      ReportLoggingError("gzWriter: pos >= CHUNK_SIZE after flush");
      return;
    }
    flushed = position >= CHUNK_SIZE;
    if (flushed) Flush();
  }
}

void GzWriter::Flush() {
  if (threadId_ != 0) CheckThread(false);
  if (fd_ == -1 && !OpenFile()) return;
  if (stream_ != nullptr) {
    const std::int64_t position = Tell();
    // An empty member stays open, so repeated flushes add no empty members to the file.
    if (position <= 0) return;
    EndChunk();
    if (Config().oneday && IsNewDay()) {
      TraceSelfRedirected("gzWrite(%s): rotate logs day=%i prev=%i", name_.c_str(),
                          static_cast<int>(DayOf(NowSeconds()).day), static_cast<int>(DayOf(dayTime_).day));
      Rotate();
      // Replaces the modification time that OpenFile stored during Rotate. No BeginChunk is needed
      // here, since OpenFile has dealt with that too.
      dayTime_ = NowSeconds();
      return;
    }
    const std::uint32_t maxSize = Config().maxSize;
    if (maxSize != kNoLimit) {
      // This is the compressed size, whereas CHUNK_SIZE counts text before compression.
      const std::int64_t size = GetFileSize();
      if (size >= static_cast<std::int64_t>(maxSize)) {
        TraceSelfRedirected("gzWrite(%s): rotate logs size=%u limit=%u", name_.c_str(),
                            static_cast<unsigned>(size), maxSize);
        Rotate();
        return;
      }
    }
  }
  if (!BeginChunk(AT_END)) {
    CloseFile();
    OpenFile();
  }
}

std::int32_t GzWriter::ReadLog(std::int32_t lines, std::string& text, std::int32_t index) {
  text.clear();
  const std::string path = GetFileName(index, true);
  {
    std::lock_guard<std::mutex> hold(rotation_);
    const int fd = Platform::SOpen(path, Platform::Crt::RDONLY | Platform::Crt::BINARY | Platform::Crt::NOINHERIT,
                                   Platform::Crt::SH_DENYNO, 0);
    if (fd < 0) return LOGGING_RC_NO_ACCESS;
    gzFile reader = gzdopen(fd, "r");
    if (reader == nullptr) {
      // gzdopen takes over the descriptor only when it succeeds.
      Platform::Close(fd);
      return LOGGING_RC_INTERNAL;
    }
    char piece[4096];
    int count;
    while ((count = gzread(reader, piece, sizeof(piece) - 1)) > 0) {
      piece[count] = '\0';
      text.append(piece, std::strlen(piece));
    }
    gzclose(reader);
  }
  // Offsets at which lines start; a newline at the very end starts none. For "a\nb\nc\n" they are
  // 0, 2 and 4, so lines = 2 erases up to offset 2 and leaves "b\nc\n". Zero, a negative number or
  // more lines than exist leaves the whole text.
  std::vector<std::size_t> starts{0};
  for (std::size_t at = text.find('\n'); at != std::string::npos && at + 1 < text.size(); at = text.find('\n', at + 1)) {
    starts.push_back(at + 1);
  }
  if (text.empty()) return LOGGING_RC_NOERROR;
  const std::size_t count = starts.size();
  if (lines > 0 && static_cast<std::size_t>(lines) <= count) text.erase(0, starts[count - lines]);
  return LOGGING_RC_NOERROR;
}

}  // namespace Logging
