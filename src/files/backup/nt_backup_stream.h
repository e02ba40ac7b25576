#pragma once

// A forward-only view of the BackupRead stream of one open handle, for the
// chunker: Read delivers the stream, SeekRel skips forward inside the
// current stream; everything else is not supported.

#include "core/fileobj/file_object.h"
#include "files/paths/token_substitution.h"
#include "platform/threading/event.h"

#include <cstdint>

class BackupContext;

class NTBackupStream : public ri_file {
 public:
  NTBackupStream(Platform::HANDLE handle, bool processSecurity, BackupContext& context, SubstituteToken token)
      : handle_(handle), processSecurity_(processSecurity), context_(context), token_(std::move(token)) {}
  ~NTBackupStream() override;

  void Read(void* buffer, std::size_t size, std::size_t& done) override;
  using i_file::Read;
  void Rewind() override;
  std::uint64_t Size() override;
  std::uint64_t Seek(std::uint64_t position) override;
  std::uint64_t SeekRel(std::int64_t delta) override;
  std::uint64_t SeekEnd(std::int64_t delta) override;

  // Bytes delivered or skipped so far.
  std::uint64_t GetPosition() const noexcept { return position_; }

 private:
  void NotSupported();

  Platform::HANDLE handle_;
  bool processSecurity_;
  BackupContext& context_;
  void* backupContext_ = nullptr;
  std::uint64_t position_ = 0;
  SubstituteToken token_;
};
