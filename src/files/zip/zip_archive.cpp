/*
 * Finds a ZIP archive inside a file that may carry other bytes in front of it, and reads its
 * central directory into memory. Open builds the object and Load does the work: SearchCentralDir
 * finds the end record from the file's tail, SearchEOCD64 finds the ZIP64 record when one is
 * needed, and the archive's start follows from where the directory really lies. Reads go through
 * ReadAt, during loading and later for the entries' data.
 */
#include "files/zip/zip_archive.h"

#include "core/fileobj/file_object_errors.h"

#include <algorithm>

namespace Zip {

namespace {

constexpr std::size_t kSearchBlock = 1024;
// The farthest a search block may start before the point 18 bytes ahead of the end of the file.
constexpr std::uint64_t kSearchReach = 0xFFED;
constexpr std::size_t kZip64SearchBlock = 0x10000;

Common::Error Corrupted(Common::ErrorLocation location) {
  return FileError::Make(location, FileError::kCorrupted);
}

// The last position in [0, length - 4] of the signature, scanning backwards.
bool FindSignatureBackwards(const std::uint8_t* data, std::size_t length, std::uint32_t signature,
                            std::size_t& offset) {
  // The start value is one past the last candidate, because i-- steps down before the body runs:
  // 1024 bytes begin at offset 1020, 4 bytes at offset 0, and fewer than 4 skip the loop.
  for (std::size_t i = length < 4 ? 0 : length - 4 + 1; i-- > 0;) {
    if (ReadU32(data + i) == signature) {
      offset = i;
      return true;
    }
  }
  return false;
}

}  // namespace

std::shared_ptr<Archive> Archive::Open(std::unique_ptr<ri_file> file, Common::Error& error) {
  error = Common::Error();
  if (file == nullptr) {
    error = FileError::Make(COMMON_ERROR_LOCATION, FileError::kReadFailed);
    return nullptr;
  }
  // The constructor is private, so make_shared cannot be used here.
  std::shared_ptr<Archive> archive(new (std::nothrow) Archive(std::move(file)));
  if (archive == nullptr) {
    error = FileError::Make(COMMON_ERROR_LOCATION, FileError::kNotEnoughMemory);
    return nullptr;
  }
  if (!archive->Load(error)) return nullptr;
  return archive;
}

bool Archive::ReadAt(std::uint64_t position, void* buffer, std::size_t size, std::size_t& count,
                     Common::Error& error) {
  count = 0;
  // The file has a single position, so the seek and the read must happen as one step; otherwise
  // another entry's reader could move the position in between.
  std::lock_guard<std::mutex> guard(lock_);
  file_->Seek(position);
  if (!file_->HasError()) file_->Read(buffer, size, count);
  if (file_->HasError()) {
    count = 0;
    error = FileError::Make(COMMON_ERROR_LOCATION, FileError::kReadFailed);
    error.SetCause(file_->TakeLastError());
    return false;
  }
  return true;
}

bool Archive::ReadExactlyAt(std::uint64_t position, void* buffer, std::size_t size,
                            Common::Error& error) {
  std::size_t count = 0;
  if (!ReadAt(position, buffer, size, count, error)) return false;
  if (count != size) {
    error = Corrupted(COMMON_ERROR_LOCATION);
    return false;
  }
  return true;
}

bool Archive::SearchCentralDir(std::uint64_t& position, Common::Error& error) {
  // Asked without the lock, which holds only because Load runs before Open hands the archive to
  // any caller.
  const std::uint64_t fileSize = file_->Size();
  if (file_->HasError()) {
    error = FileError::Make(COMMON_ERROR_LOCATION, FileError::kReadFailed);
    error.SetCause(file_->TakeLastError());
    return false;
  }
  // A signature that ends 18 bytes before the end starts 22 bytes before it, the last place where
  // an end record without a comment fits.
  const std::uint64_t back = fileSize > 18 ? fileSize - 18 : 0;
  const std::uint64_t reach = back != 0 ? std::min<std::uint64_t>(back - 1, kSearchReach) : 0;
  std::uint8_t buffer[kSearchBlock];
  for (std::uint64_t k = 4; k < reach;) {
    // Blocks step back by 1020 bytes but are 1024 long: the first covers back - 1024 to back, the
    // second back - 2044 to back - 1020. The four shared bytes let a signature that straddles the
    // border be seen whole.
    k = std::min<std::uint64_t>(k + kSearchBlock - 4, reach);
    const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(k, kSearchBlock));
    std::size_t count = 0;
    if (!ReadAt(back - k, buffer, length, count, error)) return false;
    std::size_t offset = 0;
    // A short read is no failure here; just the bytes that came are scanned.
    if (FindSignatureBackwards(buffer, count, kEndRecordSignature, offset)) {
      position = back - k + offset;
      return true;
    }
  }
  error = Corrupted(COMMON_ERROR_LOCATION);
  return false;
}

bool Archive::SearchEOCD64(std::uint64_t endRecordPosition, std::uint64_t& position,
                           Common::Error& error) {
  // The record and its locator precede the end record; a well-formed archive
  // has it right there, a damaged one is scanned in blocks down to the start.
  if (endRecordPosition < kZip64LocatorSize + kZip64EndRecordSize) {
    error = Corrupted(COMMON_ERROR_LOCATION);
    return false;
  }
  std::uint64_t limit = endRecordPosition - kZip64LocatorSize;  // the record ends by here
  std::vector<std::uint8_t> block(kZip64SearchBlock);
  while (limit >= kZip64EndRecordSize) {
    const std::uint64_t start = limit > kZip64SearchBlock ? limit - kZip64SearchBlock : 0;
    const std::size_t length = static_cast<std::size_t>(limit - start);
    if (!ReadExactlyAt(start, block.data(), length, error)) return false;
    // Only offsets where a whole record fits before the limit count.
    std::size_t offset = 0;
    // With the standard sizes, 20 for the locator and 56 for the record, an end record at 5000
    // gives a limit of 4980. The last offset tested is then 4924, where a record ends exactly at
    // the limit.
    if (FindSignatureBackwards(block.data(), length - kZip64EndRecordSize + 4,
                               kZip64EndRecordSignature, offset)) {
      position = start + offset;
      return true;
    }
    // The next limit makes start - 1 the last offset tested in the following block, so none is
    // skipped or tested twice.
    if (start == 0) break;
    // Keep the bytes of a record that straddles two blocks.
    limit = start + kZip64EndRecordSize - 1;
  }
  error = Corrupted(COMMON_ERROR_LOCATION);
  return false;
}

bool Archive::Load(Common::Error& error) {
  std::uint64_t endPosition = 0;
  if (!SearchCentralDir(endPosition, error)) return false;
  std::uint8_t endBytes[kEndRecordSize];
  if (!ReadExactlyAt(endPosition, endBytes, sizeof endBytes, error)) return false;
  const EndRecord end = ParseEndRecord(endBytes);
  // The sum is cut to 32 bits, so an offset field of 0xFFFFFFFF with a directory of 100 bytes
  // gives 99 and passes here. The final values are checked again below in 64 bits, where nothing
  // wraps.
  if (end.totalEntries != end.entriesOnDisk || end.diskNumber != 0 ||
      end.centralDirectoryDisk != 0 || end.totalEntries == 0 ||
      static_cast<std::uint32_t>(end.centralDirectorySize + end.centralDirectoryOffset) >
          endPosition) {
    error = Corrupted(COMMON_ERROR_LOCATION);
    return false;
  }

  std::uint64_t count = end.entriesOnDisk;
  std::uint64_t size = end.centralDirectorySize;
  std::uint64_t offset = end.centralDirectoryOffset;
  std::uint64_t recordPosition = endPosition;  // what the central directory precedes
  // Writers also add the ZIP64 records when only the central directory's size
  // outgrew its field, so a locator before the end record counts as well.
  std::uint8_t locator[kZip64LocatorSize];
  const bool hasLocator =
      endPosition >= kZip64LocatorSize &&
      ReadExactlyAt(endPosition - kZip64LocatorSize, locator, sizeof locator, error) &&
      ReadU32(locator) == kZip64LocatorSignature;
  // A short read merely means that there is no locator, and its error is dropped; a file that
  // cannot be read ends the load.
  if (error.IsSet() && error.GetCode() != FileError::kCorrupted) return false;
  error = Common::Error();
  if (end.centralDirectoryOffset == kZip64Marker || end.totalEntries == 0xFFFF || hasLocator) {
    if (!hasLocator) {
      error = Corrupted(COMMON_ERROR_LOCATION);
      return false;
    }
    std::uint64_t zip64Position = 0;
    std::uint8_t record[kZip64EndRecordSize];
    if (!SearchEOCD64(endPosition, zip64Position, error) ||
        !ReadExactlyAt(zip64Position, record, sizeof record, error) ||
        ReadU32(record) != kZip64EndRecordSignature) {
      error = Corrupted(COMMON_ERROR_LOCATION);
      return false;
    }
    const Zip64EndRecord zip64 = ParseZip64EndRecord(record);
    count = zip64.entriesOnDisk;
    size = zip64.centralDirectorySize;
    offset = zip64.centralDirectoryOffset;
    recordPosition = zip64Position;
  }
  // The size is compared before it is subtracted, so recordPosition - size cannot wrap below zero.
  // The count is limited because it is narrowed to 32 bits for the parser.
  if (count == 0 || count > 0xFFFFFFFFu || size > recordPosition ||
      offset > recordPosition - size) {
    error = Corrupted(COMMON_ERROR_LOCATION);
    return false;
  }
  // Offsets in the archive count from its own start, which moves when something is put in front. A
  // directory of 300 bytes at offset 5000 whose end record sits at 15300 gives a base of 10000 and
  // a directory position of 15000.
  base_ = recordPosition - size - offset;
  dataEnd_ = base_ + offset;

  std::vector<std::uint8_t> directory;
  try {
    // The size was checked against the record's position, so a wrong field cannot ask for more
    // memory than the file is long.
    directory.resize(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    error = FileError::Make(COMMON_ERROR_LOCATION, FileError::kNotEnoughMemory);
    return false;
  }
  if (!ReadExactlyAt(dataEnd_, directory.data(), directory.size(), error)) return false;
  // The limit passed is offset, not dataEnd_, since the entries' header offsets are relative to
  // the archive's start too.
  if (!ParseCentralDirectory(directory.data(), directory.size(), static_cast<std::uint32_t>(count),
                             entries_) ||
      !EntriesAreDisjoint(entries_, offset)) {
    entries_.clear();
    error = Corrupted(COMMON_ERROR_LOCATION);
    return false;
  }
  return true;
}

}  // namespace Zip
