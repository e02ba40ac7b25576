#pragma once

// The shared model of backup and restore: a backup turns one entry into
// typed chunks handed to a sink; a restore takes them back from a source.
//
// Chunk kinds, in the order a backup produces them:
//   1 attributes (u32, little endian), always first;
//   2 the BackupRead stream of the entry (platform/files/backup_stream.h);
//   3 raw encrypted data; 4 plain content of an encrypted file;
//   5 times: i64 last write, i64 creation, milliseconds since 1970 UTC (0:
//     none), always last.

#include "core/fileobj/file_object_dir.h"

#include <cstdint>
#include <memory>

namespace Backup {

inline constexpr std::uint8_t kAttributesChunk = 1;
inline constexpr std::uint8_t kStreamChunk = 2;
inline constexpr std::uint8_t kRawEncryptedChunk = 3;
inline constexpr std::uint8_t kPlainContentChunk = 4;
inline constexpr std::uint8_t kTimesChunk = 5;

// Backup flags.
inline constexpr std::uint32_t kNoSecurity = 0x01;
inline constexpr std::uint32_t kPlainEncrypted = 0x02;
inline constexpr std::uint32_t kSkipDataStreams = 0x04;
inline constexpr std::uint32_t kDataOnly = 0x08;
inline constexpr std::uint32_t kFollowReparsePoints = 0x10;

// Restore flags.
inline constexpr std::uint32_t kRestoreNoSecurity = 0x01;
inline constexpr std::uint32_t kRestoreIgnoreTimes = 0x02;
inline constexpr std::uint32_t kRestoreKeepAttributes = 0x04;

// Answers of backup_callback::Ask.
inline constexpr int kAnswerCancel = 0;
inline constexpr int kAnswerRetry = 1;
inline constexpr int kAnswerSkip = 2;

}  // namespace Backup

// An owned byte buffer; the bytes of interest are `size` bytes from `offset`.
struct raw_data {
  std::unique_ptr<std::uint8_t[]> bytes;
  std::uint64_t size = 0;
  std::uint64_t offset = 0;
  std::uint64_t capacity = 0;

  std::uint8_t* data() noexcept { return bytes.get() + offset; }
  const std::uint8_t* data() const noexcept { return bytes.get() + offset; }
};

// Where producers obtain the buffers they hand to a stream.
class file_backup_raw_data_factory {
 public:
  virtual ~file_backup_raw_data_factory() = default;
  // A fresh buffer of n bytes, size n, offset 0. Throws std::bad_alloc.
  virtual std::unique_ptr<raw_data> Create(std::uint64_t n);
};

// One chunk being written: consumes each buffer whole; a failure becomes its
// pending error. Destroying it ends the chunk.
class file_backup_stream : public virtual file_object, public file_backup_raw_data_factory {
 public:
  virtual void Write(std::unique_ptr<raw_data> buffer) = 0;
};

// Receives the chunks of a backup. Whenever no error is pending after
// CreateStream, it has returned a stream.
class backup_sink : public virtual file_object {
 public:
  virtual std::unique_ptr<file_backup_stream> CreateStream(std::uint8_t kind) = 0;
};

// Progress, cancelling and the decisions after failures; may be absent.
class backup_callback {
 public:
  virtual ~backup_callback() = default;
  // The running total of bytes processed.
  virtual void SetProgress(std::uint64_t total) = 0;
  virtual bool IsCanceled() = 0;
  // 0 cancel, 1 retry, 2 skip; any other value: go on as if it had not failed.
  virtual int Ask(const Common::Error& error, const wchar_t* path) = 0;
};

// Gives the chunks of a backup back, one at a time. Null with no pending
// error, or with 0x40002, is the end; any other pending error is a failure.
class restore_source : public virtual file_object {
 public:
  virtual std::unique_ptr<si_file> NextChunk(std::uint8_t& kind) = 0;
};

// "BKUP": backs up the entry (null: the directory itself) into the sink.
struct ioctl_backup : ioctl_request {
  static constexpr std::uint32_t kCode = MakeIoctlCode("BKUP");
  ioctl_backup() : ioctl_request{kCode} {}
  backup_sink* sink = nullptr;
  backup_callback* callback = nullptr;
  std::uint32_t flags = 0;
  const file_identifier* identifier = nullptr;
};

// "RSTR": restores the named entry (null: the directory itself) from the source.
struct ioctl_restore : ioctl_request {
  static constexpr std::uint32_t kCode = MakeIoctlCode("RSTR");
  ioctl_restore() : ioctl_request{kCode} {}
  restore_source* source = nullptr;
  backup_callback* callback = nullptr;
  std::uint32_t flags = 0;
  const wchar_t* name = nullptr;
};

// A buffer of the factory holding a copy of the n bytes (none copied for null).
std::unique_ptr<raw_data> MakeRawData(file_backup_raw_data_factory& factory, const void* bytes, std::uint64_t n);
