#pragma once

// One backup over all its attempts. The phases done (attributes chunk, the
// BackupRead stream, encrypted content) carry over between attempts, the
// kind-2 chunk stays open until its data is complete, and the resume mark
// keeps a repetition from delivering again what an earlier attempt did. A
// repetition that finds the entry changed fails with 0x40026.

#include "files/backup/backup_context.h"
#include "files/backup/backup_model.h"
#include "files/backup/file_handle_holder.h"
#include "files/paths/token_substitution.h"

#include <algorithm>
#include <cstdint>
#include <vector>
#include <memory>

class RepeatingBackuper : public file_object {
 public:
  RepeatingBackuper(BackupContext& context, const wchar_t* path, const ioctl_backup& request, SubstituteToken token)
      : context_(context), path_(path), request_(request), token_(std::move(token)) {}

  // One attempt; its outcome is the pending error.
  void PerformBackup();
  // Set by a failure that must not be repeated.
  bool noRepeat = false;

 private:
  // Fails the attempt with the error; `finally` also forbids repeating it.
  void Fail(const Common::Error& error, bool finally = false);
  bool ReadAttributes(std::uint32_t& attributes, std::uint64_t& lastWrite, std::uint64_t& creation);
  bool OpenEntry(std::unique_ptr<FileHandle>& handle, std::uint32_t& attributes, bool plainFallback);
  bool WriteAttributesChunk(std::uint32_t attributes);
  Common::Error CheckFileChanges(std::uint32_t attributes, std::uint64_t lastWrite, std::uint64_t creation);
  // The BackupRead stream of the open entry into the kind-2 chunk.
  bool BackupStream(FileHandle& handle);
  Common::Error WriteFileTimesChunk(std::uint64_t lastWrite, std::uint64_t creation);

  BackupContext& context_;
  const wchar_t* path_;
  std::unique_ptr<file_backup_stream> dataStream_;
  std::uint32_t attributes_ = 0xFFFFFFFF;
  std::uint64_t lastWrite_ = 0;
  std::uint64_t creation_ = 0;
  std::uint64_t resumeMark_ = 0;
  const ioctl_backup& request_;
  bool encryptedDone_ = false;
  bool dataDone_ = false;
  bool attributesDone_ = false;
  SubstituteToken token_;
};

// Whether the failure may be tried again: the callback's answer (1 yes; 0
// replaces the error by 0x4000F with it as the cause).
bool IsRepeatPossible(backup_callback* callback, Common::Error& error, const wchar_t* path);

// Backs up the file or folder at the path into the request's sink.
Common::Error BackupFile(const wchar_t* path, const ioctl_backup& request, const SubstituteToken& token);
