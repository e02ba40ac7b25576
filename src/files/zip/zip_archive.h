#pragma once

// One opened ZIP archive: where it starts in its file, its central directory
// parsed into memory, and the file itself, read under a lock so that entries
// of one archive can be read from several threads. Shared by the directory
// objects and entry files made from it; the last of them destroys it.

#include "core/error/error.h"
#include "core/fileobj/file_object.h"
#include "files/zip/zip_format.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Zip {

class Archive {
 public:
  // Finds the end record (and the ZIP64 records when the archive needs them)
  // and reads the central directory. On failure returns null and sets
  // `error`: 0x40001 with the file's error as cause when the file cannot be
  // read, 0x4000D when the archive is damaged (no or inconsistent end record,
  // several disks, no entries, bad ZIP64 records, entries past the central
  // directory's bytes or overlapping one another).
  static std::shared_ptr<Archive> Open(std::unique_ptr<ri_file> file, Common::Error& error);

  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  // The file offset at which the archive starts.
  std::uint64_t Base() const noexcept { return base_; }
  // The file offset of the central directory: entries' bytes lie before it.
  std::uint64_t DataEnd() const noexcept { return dataEnd_; }
  const std::vector<CentralEntry>& Entries() const noexcept { return entries_; }

  // Positions the file and reads up to `size` bytes, under the archive's
  // lock. False with 0x40001 (the file's error as cause) when that fails;
  // `count` is what came.
  bool ReadAt(std::uint64_t position, void* buffer, std::size_t size, std::size_t& count,
              Common::Error& error);
  // ReadAt that also fails (0x4000D) when fewer than `size` bytes came.
  bool ReadExactlyAt(std::uint64_t position, void* buffer, std::size_t size, Common::Error& error);

 private:
  explicit Archive(std::unique_ptr<ri_file> file) : file_(std::move(file)) {}
  bool Load(Common::Error& error);
  bool SearchCentralDir(std::uint64_t& position, Common::Error& error);
  bool SearchEOCD64(std::uint64_t endRecordPosition, std::uint64_t& position, Common::Error& error);

  std::unique_ptr<ri_file> file_;
  std::mutex lock_;
  std::uint64_t base_ = 0;
  std::uint64_t dataEnd_ = 0;
  std::vector<CentralEntry> entries_;
};

}  // namespace Zip
