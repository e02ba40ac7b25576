#pragma once

// Copies the BackupRead stream of an entry (a sequence of WIN32_STREAM_ID
// headers, names and data) into a chunk in buffers of at most 64 KiB. Data
// streams (BACKUP_DATA, BACKUP_SPARSE_BLOCK) and the other streams each have
// a receiver; a stream without one is consumed without delivery. With a
// resume mark (stream bytes an earlier attempt delivered) only what lies
// beyond it is delivered: names are read again, data below the mark is
// skipped with SeekRel, never read.

#include "core/error/error.h"
#include "files/backup/backup_model.h"

#include <cstdint>

// Progress of a backup or restore; false when canceled.
class ChunkNTBackupStreamCallback {
 public:
  virtual ~ChunkNTBackupStreamCallback() = default;
  virtual bool ReportProgress(std::uint64_t bytes) = 0;
};

namespace Backup {

// The 20 fixed bytes of a stream header.
struct StreamHeader {
  std::uint32_t id = 0;
  std::uint32_t attributes = 0;
  std::uint64_t size = 0;
  std::uint32_t nameSize = 0;
  std::uint8_t bytes[20] = {};
};

inline constexpr std::uint32_t kStreamHeaderSize = 20;
inline constexpr std::uint64_t kChunkBufferSize = 65536;

// Steps of the chunker. Every error is a file-layer error whose cause chain
// holds the reason; `count` receives the bytes consumed.
Common::Error ReadStreamHeader(ri_file& stream, StreamHeader& header, std::uint64_t& count);
Common::Error ReadStreamName(ri_file& stream, const StreamHeader& header, std::uint64_t& count);
Common::Error ReadStreamData(file_backup_stream& receiver, ri_file& stream, const StreamHeader& header,
                             std::uint64_t& position, std::uint64_t resumeMark,
                             ChunkNTBackupStreamCallback* progress);
Common::Error SkipStreamData(ri_file& stream, const StreamHeader& header, std::uint64_t& position);

}  // namespace Backup

// The data receiver is `sink` unless flags has 0x04, the other one unless
// 0x08. Reads to the end of the stream (a header read of 0 bytes) or the
// first failure, which is 0x40001 with the reason as its cause.
Common::Error ChunkNTBackupStream(file_backup_stream* sink, ri_file* stream, std::uint32_t flags,
                                  ChunkNTBackupStreamCallback* progress, std::uint64_t resumeMark);
