#pragma once

// The file object over one Windows file handle, handed out by the Windows
// directories for every file they open: readable, writable, seekable and
// lockable. Every operation but the three seeks does nothing while an error
// is pending. Counts are complete even on failure: a short read count with
// no error means the end of the file; a write that cannot complete records
// its Windows error (access denied stays access denied, a full disk is
// "The disk is full.").

#include "core/fileobj/file_object.h"
#include "files/paths/file_ioctl.h"
#include "platform/threading/event.h"

#include <cstdint>
#include <memory>

class win32_file : public virtual rio_file {
 public:
  // Takes over the handle; the destructor closes it.
  explicit win32_file(Platform::HANDLE handle) noexcept : handle_(handle) {}
  ~win32_file() override;

  using i_file::Read;
  using o_file::Write;
  void Read(void* buffer, std::size_t size, std::size_t& count) override;
  void Write(const void* buffer, std::size_t size, std::size_t& count) override;
  void Flush() override;
  void Truncate(std::uint64_t size) override;
  void LockShared(std::uint64_t offset, std::uint64_t length, bool wait) override;
  void LockExclusive(std::uint64_t offset, std::uint64_t length, bool wait) override;
  void Unlock(std::uint64_t offset, std::uint64_t length) override;
  std::uint64_t Seek(std::uint64_t position) override;
  std::uint64_t SeekRel(std::int64_t delta) override;
  std::uint64_t SeekEnd(std::int64_t delta) override;
  // "WIOC", "ALCM", "SFTM", "CMPR", "SHLS", "SDAT", "GSEC", "SPHI" and
  // "KCPY" from another win32_file (file_ioctl.h).
  void IOCTL(ioctl_request& request) override;

  // The allocated ranges within [offset, offset + length); null (error
  // recorded) on failure. Runs while an error is pending.
  std::unique_ptr<allocation_map> GetAllocationMap(std::uint64_t offset, std::uint64_t length);

 protected:
  Platform::HANDLE Handle() const noexcept { return handle_; }

 private:
  void Lock(std::uint32_t flags, std::uint64_t offset, std::uint64_t length);
  std::uint64_t MovePointer(std::int64_t distance, std::uint32_t method);
  void ZeroRanges(const allocated_range* ranges, std::uint32_t count);
  // "GSEC": the sector of the current position, and the sectors left in its
  // extent; an unaligned position, or one without an extent, is the end of
  // the file (0x40002).
  void LocateSector(ioctl_sector_location& request);
  void SetPriorityHint(std::uint32_t hint);
  void CopyFrom(ioctl_copy_from& request);

  Platform::HANDLE handle_;
};

// The same over a handle opened without system buffering: every write is cut
// to whole sectors, and a tail shorter than one sector is left unwritten (the
// caller sees it in the count). Buffers must be sector-aligned.
class win32_nocache_file final : public win32_file {
 public:
  win32_nocache_file(Platform::HANDLE handle, std::uint32_t sectorSize, std::uint32_t maxChunk = 0xFFFFFFFF) noexcept
      : win32_file(handle), sectorSize_(sectorSize), maxChunk_(maxChunk) {}

  using o_file::Write;
  void Write(const void* buffer, std::size_t size, std::size_t& count) override;
  // As win32_file, but "KCPY" is never supported: copies go through Write.
  void IOCTL(ioctl_request& request) override;

 private:
  std::uint32_t sectorSize_;
  std::uint32_t maxChunk_;
};

// Compression of the file or directory behind a handle; the outcome instead
// of a recorded error.
Common::Error SetCompressAttributes(Platform::HANDLE handle, bool compress);

// Windows file times (100 ns since 1601) and the file layer's time stamps
// (milliseconds since 1970 UTC); 0 stands for none both ways, and the
// FILETIME of 1980-01-01 00:00 local time (the zero of DOS time stamps)
// counts as none too.
std::uint64_t FileTimeFromUnixMs(std::int64_t ms) noexcept;
std::int64_t UnixMsFromFileTime(std::uint64_t fileTime) noexcept;
