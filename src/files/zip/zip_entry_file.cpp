/*
 * Reads one archive entry as a forward-only stream, copying stored bytes or inflating deflated
 * ones with zlib. The constructor checks the local header against the central record and settles
 * the data's position and sizes. Read then hands out bytes, counts down what is left and builds up
 * the CRC, which is compared once all bytes are out. A failure at any stage becomes the file's
 * pending error, after which Read delivers nothing.
 */
#include "files/zip/zip_entry_file.h"

#include "core/fileobj/file_object_errors.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace Zip {

namespace {

constexpr std::size_t kInputBlock = 0x8000;
constexpr std::uint16_t kZip64ExtraId = 1;
// The two sizes at the start of the ZIP64 record; the offset and disk that
// may follow are not used.
constexpr std::size_t kLocalZip64Sizes = 16;

class file_in_zip : public si_file {
 public:
  file_in_zip(std::shared_ptr<Archive> archive, const CentralEntry& entry);
  ~file_in_zip() override;

  using i_file::Read;
  void Read(void* buffer, std::size_t size, std::size_t& count) override;
  // Entries read forward only.
  void Rewind() override;
  std::uint64_t Size() override { return size_; }

 private:
  bool ReadLocalHeader();
  bool ReadLocalZip64Sizes(std::uint64_t extraPosition, std::size_t extraLength);
  std::size_t ReadStored(void* buffer, std::size_t size);
  std::size_t Inflate(void* buffer, std::size_t size);
  void Fail(Common::Error error) { SetLastError(error); }

  // Must stay declared before localHeader_, whose initializer uses it. It also keeps alive the
  // entry list that entry_ refers into.
  std::shared_ptr<Archive> archive_;
  const CentralEntry& entry_;
  std::uint64_t localHeader_;
  std::uint64_t dataOffset_ = 0;
  std::uint32_t crc_ = 0;
  // Bytes not yet fetched from the archive; some already fetched may still wait in input_.
  std::uint64_t compressedLeft_ = 0;
  std::uint64_t uncompressedLeft_ = 0;
  std::uint64_t size_ = 0;
  // Set only after zlib has initialized the stream, so the destructor does not end one that was
  // never begun.
  bool streamReady_ = false;
  z_stream stream_{};
  std::vector<Bytef> input_;
};

file_in_zip::file_in_zip(std::shared_ptr<Archive> archive, const CentralEntry& entry)
    : archive_(std::move(archive)),
      entry_(entry),
      localHeader_(archive_->Base() + entry.localHeaderOffset),
      size_(entry.uncompressedSize) {
  if (!ReadLocalHeader()) return;
  if (entry_.method == kMethodDeflate) {
    try {
      input_.resize(kInputBlock);
    } catch (const std::bad_alloc&) {
      Fail(FileError::Make(COMMON_ERROR_LOCATION, FileError::kNotEnoughMemory));
      return;
    }
    // Negative window bits select raw deflate data: ZIP entries carry no zlib header or trailing
    // checksum.
    if (inflateInit2(&stream_, -MAX_WBITS) != Z_OK) {
      Fail(FileError::Make(COMMON_ERROR_LOCATION, FileError::kNotEnoughMemory));
      return;
    }
    streamReady_ = true;
  }
}

file_in_zip::~file_in_zip() {
  if (streamReady_) inflateEnd(&stream_);
}

bool file_in_zip::ReadLocalHeader() {
  if (entry_.method != kMethodStored && entry_.method != kMethodDeflate) {
    Fail(FileError::Make(COMMON_ERROR_LOCATION, FileError::kNotSupported));
    return false;
  }
  std::uint8_t header[kLocalHeaderSize];
  Common::Error error;
  if (!archive_->ReadExactlyAt(localHeader_, header, sizeof header, error)) {
    Fail(error);
    return false;
  }
  const std::uint16_t flags = ReadU16(header + 6);
  // A ZIP64 local header may defer its sizes even where the central record
  // holds them in 32 bits.
  auto sameSize = [](std::uint32_t local, std::uint32_t central) {
    return local == central || local == kZip64Marker;
  };
  // When the data descriptor flag is set, the writer put the CRC and sizes after the data, so the
  // local fields are not compared and the central record's values are used.
  const bool matches =
      ReadU32(header) == kLocalHeaderSignature && ReadU16(header + 8) == entry_.method &&
      ((flags & kFlagDataDescriptor) != 0 ||
       (ReadU32(header + 14) == entry_.crc32 &&
        sameSize(ReadU32(header + 18), entry_.storedCompressedSize) &&
        sameSize(ReadU32(header + 22), entry_.storedUncompressedSize)));
  if (!matches) {
    Fail(FileError::Make(COMMON_ERROR_LOCATION, FileError::kCorrupted));
    return false;
  }
  // The local header's own lengths count, as its extra field may differ from the central one. A
  // header at 1000 with a name of 8 bytes and 20 bytes of extra data puts the extra data at 1038
  // and the entry's data at 1058.
  const std::uint64_t extraPosition = localHeader_ + kLocalHeaderSize + ReadU16(header + 26);
  const std::size_t extraLength = ReadU16(header + 28);
  dataOffset_ = extraPosition + extraLength;
  compressedLeft_ = entry_.compressedSize;
  uncompressedLeft_ = entry_.uncompressedSize;
  // Has to run before the checks below, because it replaces both sizes they test.
  if (entry_.sizesDeferred && !ReadLocalZip64Sizes(extraPosition, extraLength)) return false;

  // The data must lie before the central directory, and a size announced
  // beyond what the data can hold is not believed (it would be allocated by
  // readers of whole entries).
  const std::uint64_t end = archive_->DataEnd();
  const std::uint64_t most = entry_.method == kMethodStored
                                 ? compressedLeft_
                                 : (compressedLeft_ + 1) * kMaxDeflateRatio;
  // The position is compared first so that the subtraction cannot wrap. A compressed size large
  // enough to overflow the product above already fails the second test.
  if (dataOffset_ > end || end - dataOffset_ < compressedLeft_ ||
      compressedLeft_ > end || uncompressedLeft_ > most) {
    Fail(FileError::Make(COMMON_ERROR_LOCATION, FileError::kCorrupted));
    return false;
  }
  return true;
}

bool file_in_zip::ReadLocalZip64Sizes(std::uint64_t extraPosition, std::size_t extraLength) {
  // Only the first extra record is examined.
  std::uint8_t record[4 + kLocalZip64Sizes];
  Common::Error error;
  if (extraLength < sizeof record ||
      !archive_->ReadExactlyAt(extraPosition, record, sizeof record, error)) {
    // The error is still unset when the extra field was too short to be read at all.
    Fail(error.IsSet() ? error : FileError::Make(COMMON_ERROR_LOCATION, FileError::kCorrupted));
    return false;
  }
  if (ReadU16(record) != kZip64ExtraId || ReadU16(record + 2) < kLocalZip64Sizes) {
    Fail(FileError::Make(COMMON_ERROR_LOCATION, FileError::kCorrupted));
    return false;
  }
  // The ZIP64 record gives the uncompressed size first, the reverse of the order in the fixed
  // header.
  uncompressedLeft_ = ReadU64(record + 4);
  compressedLeft_ = ReadU64(record + 12);
  size_ = uncompressedLeft_;
  return true;
}

void file_in_zip::Rewind() {
  // An earlier error is kept. Otherwise the new one also stops later reads, even if nothing had
  // been read yet.
  if (!HasError()) Fail(FileError::Make(COMMON_ERROR_LOCATION, FileError::kNotSupported));
}

std::size_t file_in_zip::ReadStored(void* buffer, std::size_t size) {
  size = static_cast<std::size_t>(std::min<std::uint64_t>(size, compressedLeft_));
  std::size_t count = 0;
  Common::Error error;
  if (!archive_->ReadAt(dataOffset_, buffer, size, count, error)) {
    Fail(error);
    return 0;
  }
  // Each file tracks its own position, because the archive's file is shared with the readers of
  // other entries.
  dataOffset_ += count;
  compressedLeft_ -= count;
  return count;
}

std::size_t file_in_zip::Inflate(void* buffer, std::size_t size) {
  stream_.next_out = static_cast<Bytef*>(buffer);
  // zlib counts in 32 bits; larger requests are served in part.
  stream_.avail_out = static_cast<uInt>(std::min<std::size_t>(size, 0x40000000));
  const std::size_t asked = stream_.avail_out;
  while (stream_.avail_out > 0) {
    // The buffer is refilled only once zlib has used it up, since next_in points into it between
    // calls.
    if (stream_.avail_in == 0 && compressedLeft_ > 0) {
      const std::size_t length =
          static_cast<std::size_t>(std::min<std::uint64_t>(kInputBlock, compressedLeft_));
      std::size_t count = 0;
      Common::Error error;
      if (!archive_->ReadAt(dataOffset_, input_.data(), length, count, error)) {
        Fail(error);
        break;
      }
      dataOffset_ += count;
      compressedLeft_ -= count;
      stream_.next_in = input_.data();
      stream_.avail_in = static_cast<uInt>(count);
    }
    // Any other result ends the loop, including the end of the stream and a lack of further input.
    // What was produced so far is still returned; Read treats a count of 0 with bytes outstanding
    // as corruption.
    if (inflate(&stream_, Z_SYNC_FLUSH) != Z_OK) break;
  }
  return asked - stream_.avail_out;
}

void file_in_zip::Read(void* buffer, std::size_t size, std::size_t& count) {
  count = 0;
  if (size == 0 || HasError()) return;
  // The CRC is judged by the read after the last byte, so callers must read until nothing comes.
  // For a 10-byte entry and a 10-byte buffer, the first call returns 10 and the second compares
  // and returns 0. An empty entry is compared on its first read.
  if (uncompressedLeft_ == 0) {
    if (crc_ != entry_.crc32) Fail(FileError::Make(COMMON_ERROR_LOCATION, FileError::kCorrupted));
    return;
  }
  size = static_cast<std::size_t>(std::min<std::uint64_t>(size, uncompressedLeft_));
  count = entry_.method == kMethodStored ? ReadStored(buffer, size) : Inflate(buffer, size);
  uncompressedLeft_ -= count;
  // Bytes inflated before the archive failed are still reported in count; the CRC no longer
  // matters, as later reads stop at the pending error.
  if (HasError()) return;
  if (count == 0) {
    // The data ended early or did not inflate.
    Fail(FileError::Make(COMMON_ERROR_LOCATION, FileError::kCorrupted));
    return;
  }
  for (std::size_t done = 0; done < count;) {
    // zlib takes the length as a 32-bit number, so a stored read of 2.5 GiB is summed in three
    // parts.
    const uInt part = static_cast<uInt>(std::min<std::size_t>(count - done, 0x40000000));
    crc_ = static_cast<std::uint32_t>(crc32(crc_, static_cast<const Bytef*>(buffer) + done, part));
    done += part;
  }
}

}  // namespace

std::unique_ptr<si_file> OpenEntry(std::shared_ptr<Archive> archive, const CentralEntry& entry) {
  // A failed constructor check still yields a file, with the error pending on it, so callers look
  // there rather than for null.
  return std::make_unique<file_in_zip>(std::move(archive), entry);
}

}  // namespace Zip
