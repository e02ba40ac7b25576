#pragma once

// The BackupRead and BackupWrite loops of a restore, and the comparison of
// an entry with a backed-up stream that decides whether an entry that cannot
// be written is already what the backup holds.

#include "core/error/error.h"
#include "files/backup/backup_context.h"
#include "files/backup/backup_model.h"
#include "files/backup/file_handle_holder.h"
#include "files/paths/token_substitution.h"
#include "platform/threading/event.h"

#include <cstdint>
#include <memory>

// A stream that compares every buffer written to it with the next bytes of
// a chunk; on the first difference it fails with 0x4000F, which stops the
// BackupRead that feeds it.
class BackupStreamsComparator : public file_backup_stream {
 public:
  explicit BackupStreamsComparator(si_file& chunk) : chunk_(chunk) {}
  void Write(std::unique_ptr<raw_data> buffer) override;

  bool equal = true;
  std::uint32_t count = 0;  // Write calls with data

 private:
  si_file& chunk_;
  std::unique_ptr<raw_data> kept_;
};

// Writes the chunk's BackupRead stream to the open entry.
Common::Error DoBackupWrite(const wchar_t* path, Platform::HANDLE file, si_file& chunk, BackupContext& context,
                            bool processSecurity, const SubstituteToken& token);
// Reads the entry's BackupRead stream into the stream.
Common::Error DoBackupRead(Platform::HANDLE file, file_backup_stream& stream, BackupContext& context,
                           bool processSecurity);
// FSCTL_SET_COMPRESSION; a volume without compression counts as success.
Common::Error StartCompression(FileHandle& target, bool compressed);
// Whether the entry at the path already holds exactly the chunk's stream.
bool IsSameAsBackupStream(si_file& chunk, const wchar_t* path, const SubstituteToken& token);
