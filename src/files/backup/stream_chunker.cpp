/*
 * Walks a BackupRead stream header by header and delivers it to a sink, leaving out the kinds the
 * flags exclude and the bytes an earlier attempt delivered. ChunkNTBackupStream reads each header
 * and picks a receiver; ReadStreamData copies the stream to it, or ReadStreamName and
 * SkipStreamData pass over it. One position runs through all of them and counts skipped bytes as
 * well as delivered ones. It must match the source's real place, because the resume mark is
 * compared with it.
 */
#include "files/backup/stream_chunker.h"

#include "core/error/safe_assert.h"
#include "core/fileobj/file_object_errors.h"
#include "platform/files/backup_stream.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Backup {
namespace {

using Platform::Win32::BACKUP_DATA;
using Platform::Win32::BACKUP_SPARSE_BLOCK;

// Each byte is widened to unsigned before the shift, so a high byte of 0x80 or more does not run
// into the sign bit of an int.
std::uint32_t Get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

Common::Error Wrapped(Common::ErrorLocation location, std::uint32_t code, const Common::Error& cause) {
  Common::Error error = FileError::Make(location, code);
  if (cause.IsSet()) error.SetCause(cause);
  return error;
}

// An error taken from the object, wrapped in `code`.
Common::Error TakenInto(Common::ErrorLocation location, std::uint32_t code, file_object& object) {
  return Wrapped(location, code, object.TakeLastError());
}

// Moves forward by k inside the current stream; position follows.
Common::Error SeekForward(ri_file& stream, std::uint64_t k, std::uint64_t& position) {
  // The stream's position runs in step with ours from the stream's start.
  const std::uint64_t reached = stream.SeekRel(static_cast<std::int64_t>(k));
  if (stream.HasError()) return TakenInto(COMMON_ERROR_LOCATION, FileError::kSeekFailed, stream);
  // A seek that stops short, at 900 instead of 1000 for example, must fail: position would no
  // longer match the source and the next header would be read from the wrong place.
  if (static_cast<std::int64_t>(reached) != static_cast<std::int64_t>(position + k)) {
    return FileError::Make(COMMON_ERROR_LOCATION, FileError::kSeekFailed);
  }
  position += k;
  return {};
}

// A receiver error after Create or Write: not enough memory, or a write error.
Common::Error ReceiverError(Common::ErrorLocation location, std::uint32_t code, file_backup_stream& receiver) {
  return TakenInto(location, code, receiver);
}

}  // namespace

// A count of 0 without an error means the end of the whole stream, and the header fields are then
// not filled in. A header cut off in the middle is reported as corrupted.
Common::Error ReadStreamHeader(ri_file& stream, StreamHeader& header, std::uint64_t& count) {
  std::size_t read = 0;
  stream.Read(header.bytes, kStreamHeaderSize, read);
  count = read;
  if (stream.HasError()) return TakenInto(COMMON_ERROR_LOCATION, FileError::kReadFailed, stream);
  if (read != 0 && read != kStreamHeaderSize) return FileError::Make(COMMON_ERROR_LOCATION, FileError::kCorrupted);
  header.id = Get32(header.bytes);
  header.attributes = Get32(header.bytes + 4);
  // The size comes as two halves, low one first: a low half of 0 and a high half of 1 give
  // 4294967296 bytes.
  header.size = static_cast<std::uint64_t>(Get32(header.bytes + 8)) |
                static_cast<std::uint64_t>(Get32(header.bytes + 12)) << 32;
  header.nameSize = Get32(header.bytes + 16);
  return {};
}

// Reads the name just to move past it; the bytes are thrown away. A sparse block has 8 more bytes
// here, its block offset, which SkipStreamData must then leave out.
Common::Error ReadStreamName(ri_file& stream, const StreamHeader& header, std::uint64_t& count) {
  const std::uint64_t n = header.nameSize + (header.id == BACKUP_SPARSE_BLOCK ? 8u : 0u);
  count = 0;
  if (n == 0) return {};
  std::uint8_t small[1024];
  std::vector<std::uint8_t> large;
  std::uint8_t* scratch = small;
  if (n > sizeof small) {
    large.resize(n);
    scratch = large.data();
  }
  stream.i_file::Read(scratch, n);
  if (stream.HasError()) return TakenInto(COMMON_ERROR_LOCATION, FileError::kReadFailed, stream);
  count = n;
  return {};
}

Common::Error ReadStreamData(file_backup_stream& receiver, ri_file& stream, const StreamHeader& header,
                             std::uint64_t& position, std::uint64_t resumeMark,
                             ChunkNTBackupStreamCallback* progress) {
  const auto below = [&] { return static_cast<std::int64_t>(position) < static_cast<std::int64_t>(resumeMark); };
  // The position already lies behind the header, so a header that ends at or before the mark was
  // delivered earlier. With a header of 20 bytes, a mark of 0 sends the first one, and a mark of
  // 20 does not.
  if (static_cast<std::int64_t>(position) > static_cast<std::int64_t>(resumeMark)) {
    std::unique_ptr<raw_data> buffer = MakeRawData(receiver, header.bytes, kStreamHeaderSize);
    if (!buffer || receiver.HasError()) {
      return ReceiverError(COMMON_ERROR_LOCATION, FileError::kNotEnoughMemory, receiver);
    }
    receiver.Write(std::move(buffer));
    if (receiver.HasError()) return ReceiverError(COMMON_ERROR_LOCATION, FileError::kWriteFailed, receiver);
    if (progress != nullptr && !progress->ReportProgress(kStreamHeaderSize)) {
      return FileError::Make(COMMON_ERROR_LOCATION, FileError::kCanceled);
    }
  }
  // The name is counted with the data, because a receiver gets both as one run of bytes.
  std::uint64_t remaining = header.size + header.nameSize;
  while (remaining > 0) {
    if (below()) {
      std::uint64_t count = 0;
      if (Common::Error error = ReadStreamName(stream, header, count); error.IsSet()) {
        return Wrapped(COMMON_ERROR_LOCATION, FileError::kReadFailed, error);
      }
      remaining -= std::min(count, remaining);
      position += count;
      if (remaining == 0) return {};
      if (below()) {
        // After this seek either the mark is reached or the stream is used up. With a mark of
        // 1000, a position of 20 and 5000 bytes remaining, k is 980 and delivery starts with 4020
        // bytes left. A mark beyond this stream is left for the next ones.
        const std::uint64_t k = std::min(resumeMark - position, remaining);
        if (Common::Error error = SeekForward(stream, k, position); error.IsSet()) return error;
        remaining -= k;
      }
      if (remaining == 0) return {};
      if (below()) continue;
    }
    std::unique_ptr<raw_data> buffer = receiver.Create(kChunkBufferSize);
    if (!buffer || receiver.HasError()) {
      return ReceiverError(COMMON_ERROR_LOCATION, FileError::kNotEnoughMemory, receiver);
    }
    const std::uint64_t h = std::min(buffer->size, remaining);
    stream.i_file::Read(buffer->data(), h);
    if (stream.HasError()) return TakenInto(COMMON_ERROR_LOCATION, FileError::kReadFailed, stream);
    buffer->size = h;
    // The buffer now belongs to the receiver, so its length is taken from h from here on.
    receiver.Write(std::move(buffer));
    if (receiver.HasError()) return ReceiverError(COMMON_ERROR_LOCATION, FileError::kWriteFailed, receiver);
    if (progress != nullptr && !progress->ReportProgress(h)) {
      return FileError::Make(COMMON_ERROR_LOCATION, FileError::kCanceled);
    }
    remaining -= h;
    position += h;
  }
  return {};
}

Common::Error SkipStreamData(ri_file& stream, const StreamHeader& header, std::uint64_t& position) {
  // The block offset of a sparse block went with the name.
  const std::uint64_t offsetSize = header.id == BACKUP_SPARSE_BLOCK ? 8u : 0u;
  // A sparse block of 65544 bytes leaves 65536 to skip. The comparison keeps a size below 8 from
  // wrapping around to a huge number.
  const std::uint64_t k = header.size > offsetSize ? header.size - offsetSize : 0;
  if (k == 0) return {};
  return SeekForward(stream, k, position);
}

}  // namespace Backup

Common::Error ChunkNTBackupStream(file_backup_stream* sink, ri_file* stream, std::uint32_t flags,
                                  ChunkNTBackupStreamCallback* progress, std::uint64_t resumeMark) {
  using namespace Backup;
  // A null receiver means that the kind is passed over, so with both flags set nothing is
  // delivered.
  file_backup_stream* dataReceiver = (flags & kSkipDataStreams) ? nullptr : sink;
  file_backup_stream* otherReceiver = (flags & kDataOnly) ? nullptr : sink;
  std::uint64_t position = 0;
  while (true) {
    StreamHeader header;
    std::uint64_t count = 0;
    if (Common::Error error = ReadStreamHeader(*stream, header, count); error.IsSet()) {
      return Wrapped(COMMON_ERROR_LOCATION, FileError::kReadFailed, error);
    }
    if (count == 0) return {};
    position += count;
    // An unknown id is reported and handled as an other stream.
    Common::CheckSafeAssert(header.id >= BACKUP_DATA && header.id <= BACKUP_SPARSE_BLOCK,
                            "header.StreamId >= BACKUP_DATA && header.StreamId <= BACKUP_SPARSE_BLOCK", __FILE__,
                            __LINE__);
    // A sparse block is part of the file's data and must follow the same flag as BACKUP_DATA.
    const bool data = header.id == BACKUP_DATA || header.id == BACKUP_SPARSE_BLOCK;
    file_backup_stream* receiver = data ? dataReceiver : otherReceiver;
    Common::Error error;
    if (receiver != nullptr) {
      error = ReadStreamData(*receiver, *stream, header, position, resumeMark, progress);
    } else {
      error = ReadStreamName(*stream, header, count);
      if (!error.IsSet()) {
        // Skipped names count too, so that a mark from an earlier attempt points at the same byte
        // in this one.
        position += count;
        error = SkipStreamData(*stream, header, position);
      }
    }
    // The top code is kReadFailed for each failure, even a cancel or a write error; the real
    // reason is found along the causes.
    if (error.IsSet()) return Wrapped(COMMON_ERROR_LOCATION, FileError::kReadFailed, error);
  }
}
