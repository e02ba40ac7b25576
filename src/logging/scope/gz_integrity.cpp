// The verification of the members at the end of an existing gzip log.

#include <zlib.h>

#include <cstring>

#include "core/error/safe_assert.h"
#include "logging/manager/self_diagnostics.h"
#include "logging/scope/gz_writer.h"
#include "platform/files/file_io.h"
#include "platform/system/last_error.h"

namespace Logging {
namespace {

constexpr std::size_t kHeaderSize = 10;
constexpr std::size_t kSmallestMember = 18;
constexpr std::size_t kOutputStep = 0x10000;
// The verification reads the tail and two chunks more, so that the member
// holding any damage of the tail begins inside what was read.
constexpr std::int64_t kReadSize = GzWriter::TAIL_SIZE + 2 * GzWriter::CHUNK_SIZE;

// A member header as the writer makes it: no flags, no extra flags.
bool IsMemberHeader(const std::string& buffer, std::size_t at) {
  return at + kHeaderSize <= buffer.size() && static_cast<unsigned char>(buffer[at]) == 0x1F &&
         static_cast<unsigned char>(buffer[at + 1]) == 0x8B && buffer[at + 2] == 8 && buffer[at + 3] == 0 &&
         buffer[at + 8] == 0;
}

struct Inflated {
  bool intact = false;     // header, data, CRC-32 and length all agree
  std::size_t used = 0;    // bytes of the buffer the member took
  std::string text;        // what could be inflated
};

// Inflates the one member that begins at `at`; a damaged member yields the
// text decoded before the damage.
Inflated InflateMember(const std::string& buffer, std::size_t at) {
  Inflated result;
  z_stream stream{};
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return result;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(buffer.data() + at));
  stream.avail_in = static_cast<uInt>(buffer.size() - at);
  int code = Z_OK;
  while (code == Z_OK) {
    const std::size_t before = result.text.size();
    result.text.resize(before + kOutputStep);
    stream.next_out = reinterpret_cast<Bytef*>(result.text.data() + before);
    stream.avail_out = static_cast<uInt>(kOutputStep);
    code = inflate(&stream, Z_NO_FLUSH);
    result.text.resize(before + kOutputStep - stream.avail_out);
    if (code == Z_BUF_ERROR && stream.avail_in != 0) code = Z_OK;
  }
  result.intact = code == Z_STREAM_END;
  result.used = static_cast<std::size_t>(stream.total_in);
  inflateEnd(&stream);
  return result;
}

// A member that inflates whole and is followed by another header or by the
// end: a real member boundary, not a header-like run of bytes in some data.
bool IsAnchor(const std::string& buffer, std::size_t at, const Inflated& member) {
  const std::size_t end = at + member.used;
  return member.intact && (end == buffer.size() || IsMemberHeader(buffer, end));
}

}  // namespace

// Walks the members of the tail from the first real one to the end. The file
// keeps every intact member before the first damage; the text of what
// follows the damage (damaged members in part, intact ones whole) is restored.
GzWriter::TailScan GzWriter::ScanChunks(std::int64_t tailOffset, const std::string& buffer) {
  DebugTrace("@@ verifying chunks in last %08X bytes", static_cast<unsigned>(buffer.size()));
  TailScan scan;
  std::size_t at = 0;
  if (tailOffset != 0) {
    // The tail begins inside some member: find the first real one.
    for (; at < buffer.size(); ++at) {
      if (IsMemberHeader(buffer, at) && IsAnchor(buffer, at, InflateMember(buffer, at))) break;
    }
    if (at == buffer.size()) {
      // Nothing here can be verified; the old content stays.
      scan.keepEnd = tailOffset + static_cast<std::int64_t>(buffer.size());
      return scan;
    }
  }
  bool damaged = false;
  while (at < buffer.size()) {
    const std::int64_t offset = tailOffset + static_cast<std::int64_t>(at);
    DebugTrace("@@ analyzing chunk at %08X", static_cast<unsigned>(offset));
    Inflated member = IsMemberHeader(buffer, at) ? InflateMember(buffer, at) : Inflated{};
    DebugTrace("@@ InflateLastChunk returned %li", static_cast<long>(member.text.size()));
    if (member.intact && !damaged) {
      const bool last = at + member.used == buffer.size();
      if (member.text.empty() && last) {
        // The empty member a normal close leaves: not damage.
        DebugTrace("@@ drop empty chunk");
        scan.keepEnd = offset;
        return scan;
      }
      DebugTrace("@@ chunk is valid");
      scan.found = true;
      scan.lastOffset = offset;
      scan.lastLength = member.text.size();
      at += member.used;
      continue;
    }
    if (!damaged) {
      DebugTrace("@@ chunk is damaged");
      damaged = true;
      scan.keepEnd = offset;
    }
    scan.restored += member.text;
    if (member.intact) {
      at += member.used;
      continue;
    }
    // Go on at the next real member after the damage.
    for (++at; at < buffer.size(); ++at) {
      if (IsMemberHeader(buffer, at) && IsAnchor(buffer, at, InflateMember(buffer, at))) break;
    }
  }
  if (!damaged) scan.keepEnd = tailOffset + static_cast<std::int64_t>(buffer.size());
  return scan;
}

bool GzWriter::VerifyTail() {
  if (!SAFE_ASSERT(fd_ != -1) || !SAFE_ASSERT(stream_ == nullptr)) return false;
  const std::int64_t size = GetFileSize();
  if (size < 0) return BeginChunk(AT_END);
  TraceSelfRedirected("gzWriter(%s): Verifying size=%u", name_.c_str(), static_cast<unsigned>(size));
  DebugTrace("@@ size of file %08X", static_cast<unsigned>(size));
  if (size <= static_cast<std::int64_t>(kSmallestMember)) {
    TraceSelfRedirected("gzWriter(%s): size is too small", name_.c_str());
    return RestartChunkAt(0);
  }
  const std::int64_t tail = size > kReadSize ? size - kReadSize : 0;
  if (Platform::Seek(fd_, tail, Platform::Crt::SEEK_FROM_BEGIN) != tail) {
    // Unverifiable: the old content stays, new members follow it.
    ReportLoggingError("gzWriter(%s): _lseek error %i", name_.c_str(), static_cast<int>(Platform::GetLastError()));
    return BeginChunk(AT_END);
  }
  std::string buffer(static_cast<std::size_t>(size - tail), '\0');
  std::size_t filled = 0;
  while (filled < buffer.size()) {
    const std::int64_t count =
        Platform::Read(fd_, buffer.data() + filled, static_cast<std::uint32_t>(buffer.size() - filled));
    if (count < 0) {
      ReportLoggingError("gzWriter(%s): can't read tail of log - %u", name_.c_str(), Platform::GetLastError());
      return BeginChunk(AT_END);
    }
    if (count == 0) break;
    filled += static_cast<std::size_t>(count);
  }
  buffer.resize(filled);
  const TailScan scan = ScanChunks(tail, buffer);
  if (scan.keepEnd < size) {
    DebugTrace("@@ truncate file to size %08X", static_cast<unsigned>(scan.keepEnd));
    // A file that cannot be cut keeps its damage; new members follow it.
    if (!TruncateFile(scan.keepEnd)) return BeginChunk(AT_END);
  }
  if (scan.found && scan.restored.empty()) {
    TraceSelfRedirected("gzWriter(%s): last chunk is correct. offset=%li length=%u %s", name_.c_str(),
                        static_cast<long>(scan.lastOffset), static_cast<unsigned>(scan.lastLength), "");
    return BeginChunk(scan.keepEnd);
  }
  if (!BeginChunk(scan.keepEnd)) return false;
  if (!scan.restored.empty()) {
    TraceSelfRedirected("gzWriter(%s): restored %u bytes of damaged chunk", name_.c_str(),
                        static_cast<unsigned>(scan.restored.size()));
    static constexpr char kBegin[] = "\n------ begin of restored log ------\n";
    static constexpr char kEnd[] = "\n------ end of restored log ------\n";
    host_.EnqueueText(kBegin, sizeof(kBegin) - 1);
    host_.EnqueueText(scan.restored.data(), scan.restored.size());
    host_.EnqueueText(kEnd, sizeof(kEnd) - 1);
  }
  return true;
}

}  // namespace Logging
