#pragma once

// The content of encrypted entries in a backup: raw encrypted data (chunk
// kind 3) through the raw interface of the encrypting file system, or the
// plain content (kind 4) through ReadFile and WriteFile.

#include "core/error/error.h"
#include "files/backup/backup_context.h"
#include "files/backup/backup_model.h"
#include "files/backup/file_handle_holder.h"
#include "files/paths/token_substitution.h"

#include <cstdint>

// One raw-interface context, closed by the destructor; on failure the
// pending error is that of "OpenEncryptedFileRawW" (0x40007 by default).
class NTFSEncryptedFile : public file_object {
 public:
  NTFSEncryptedFile(const wchar_t* path, std::uint32_t flags, const SubstituteToken& token);
  ~NTFSEncryptedFile() override;
  void* GetContext() const noexcept { return context_; }

 private:
  void* context_ = nullptr;
};

// Exports an entry's raw data into a kind-3 stream.
class EncryptedFileReader {
 public:
  EncryptedFileReader(file_backup_stream& stream, BackupContext& context, SubstituteToken token)
      : stream_(stream), context_(context), token_(std::move(token)) {}
  Common::Error ReadFrom(const wchar_t* path, bool isDirectory);

 private:
  static std::uint32_t Export(const std::uint8_t* data, void* reader, std::uint32_t length);

  file_backup_stream& stream_;
  BackupContext& context_;
  bool canceled_ = false;
  SubstituteToken token_;
};

// Imports an entry's raw data from a kind-3 chunk.
class EncryptedFileWriter {
 public:
  EncryptedFileWriter(si_file& chunk, BackupContext& context, SubstituteToken token)
      : chunk_(chunk), context_(context), token_(std::move(token)) {}
  Common::Error WriteTo(const wchar_t* path, bool isDirectory);

 private:
  static std::uint32_t Import(std::uint8_t* data, void* writer, std::uint32_t* length);

  si_file& chunk_;
  BackupContext& context_;
  bool canceled_ = false;
  SubstituteToken token_;
};

// The encrypted-content phase of a backup: kind 3, or with flag 0x02 the
// plain content of an encrypted file as kind 4; nothing for other entries.
Common::Error BackupEncryptedContent(const wchar_t* path, const ioctl_backup& request, std::uint32_t attributes,
                                     BackupContext& context, const SubstituteToken& token);
// Plain content out of an open file, in buffers of 64 KiB.
Common::Error SaveFileTo(FileHandle& file, file_backup_stream& stream, BackupContext& context);
// Plain content into an open file. A short write fails: the file never
// ends shorter than the chunk while success is reported.
Common::Error FillFileFrom(FileHandle& file, si_file& chunk, BackupContext& context);
// Reports half of n now and adds the other half to the total silently.
bool ReportHalfProgress(BackupContext& context, std::uint64_t n);
