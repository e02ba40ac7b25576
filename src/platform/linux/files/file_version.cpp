/*
 * Finds the version resource of a Windows PE image and answers the Win32 version calls from it. A
 * path becomes a host path and the file is read whole; the section table turns the resource RVA
 * into a file offset, the resource tree leads to the version block, and the root value of that
 * block holds the version numbers. The steps hand back Win32 error codes with 0 for success, which
 * the public calls either return or store as the last error. Nothing is cached, so a size query
 * followed by a read loads the file twice.
 */
#include "platform/files/file_version.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/drive_map.h"

namespace Platform {
namespace {

using Win32::ERROR_FILE_INVALID;
using Win32::ERROR_INVALID_DATA;

// The resource type id RT_VERSION, looked up at the top level of the resource tree.
constexpr std::uint16_t kRtVersion = 16;
constexpr std::uint32_t kFixedFileInfoSignature = 0xFEEF04BD;
// VS_FIXEDFILEINFO is thirteen 32-bit fields, hence 52 bytes; a shorter value is refused before
// its fields are read.
constexpr std::size_t kFixedFileInfoSize = 52;
// Far beyond any system library; bigger files are not read into memory.
constexpr std::size_t kMaxImageSize = 256u * 1024 * 1024;
// Resource directories are three levels deep; deeper or looping trees are refused.
constexpr std::size_t kMaxEntriesScanned = 4096;

// Bounds-checked little-endian reads over the image.
class Image {
 public:
  // Borrows the bytes without copying, so the buffer must outlive the Image.
  Image(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Has(std::size_t offset, std::size_t length) const {
    // Subtracts instead of adding because offset + length could wrap. With size 100, offset 98 and
    // length 4 fail as 4 > 2; offset 101 is stopped by the first test, before the subtraction
    // could underflow.
    return offset <= size_ && length <= size_ - offset;
  }
  bool U16(std::size_t offset, std::uint16_t& value) const {
    if (!Has(offset, 2)) return false;
    value = static_cast<std::uint16_t>(data_[offset] | (data_[offset + 1] << 8));
    return true;
  }
  bool U32(std::size_t offset, std::uint32_t& value) const {
    // Once the low half is read, offset + 2 is at most the size, so that sum cannot wrap. The
    // output is written only when both halves are present.
    std::uint16_t low = 0, high = 0;
    if (!U16(offset, low) || !U16(offset + 2, high)) return false;
    value = low | (static_cast<std::uint32_t>(high) << 16);
    return true;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

struct Section {
  std::uint32_t virtualAddress = 0;
  std::uint32_t virtualSize = 0;
  std::uint32_t rawSize = 0;
  std::uint32_t rawOffset = 0;
};

// Walks the DOS header, PE signature, file header and optional header to collect the section table
// and the RVA of the resource directory. A false result may leave sections partly filled. An RVA
// of 0 still returns true; the caller has to treat it as an image without resources.
bool ReadSections(const Image& image, std::vector<Section>& sections, std::uint32_t& resourceRva) {
  std::uint16_t magic = 0;
  std::uint32_t peOffset = 0, signature = 0;
  // The DOS header starts with "MZ" and keeps the offset of the PE signature at 0x3C.
  if (!image.U16(0, magic) || magic != 0x5A4D || !image.U32(0x3C, peOffset)) return false;
  if (!image.U32(peOffset, signature) || signature != 0x00004550) return false;
  const std::size_t fileHeader = std::size_t{peOffset} + 4;
  std::uint16_t sectionCount = 0, optionalSize = 0, optionalMagic = 0;
  if (!image.U16(fileHeader + 2, sectionCount) || !image.U16(fileHeader + 16, optionalSize)) return false;
  // The file header is 20 bytes long, and the optional header follows it directly.
  const std::size_t optional = fileHeader + 20;
  if (!image.U16(optional, optionalMagic)) return false;
  std::size_t countOffset = 0;
  // The directory count lies at 92 in a PE32 optional header and at 108 in a PE32+ one, whose
  // address-sized fields are wider.
  if (optionalMagic == 0x10B) countOffset = 92;
  else if (optionalMagic == 0x20B) countOffset = 108;
  else return false;
  std::uint32_t directoryCount = 0;
  // The count and the first three 8-byte directories must lie inside the declared optional header:
  // 92 + 4 + 24 = 120 bytes for PE32, 136 for PE32+.
  if (countOffset + 4 + 3 * 8 > optionalSize || !image.U32(optional + countOffset, directoryCount)) return false;
  // Resources are directory index 2, so at least three must exist. For PE32 the RVA is read at 92
  // + 4 + 16 = 112.
  if (directoryCount < 3 || !image.U32(optional + countOffset + 4 + 2 * 8, resourceRva)) return false;
  // The section table starts where the declared optional header size ends, so that field is used
  // and not a fixed size.
  const std::size_t table = optional + optionalSize;
  for (std::size_t i = 0; i < sectionCount; ++i) {
    const std::size_t at = table + i * 40;
    Section s;
    if (!image.U32(at + 8, s.virtualSize) || !image.U32(at + 12, s.virtualAddress) ||
        !image.U32(at + 16, s.rawSize) || !image.U32(at + 20, s.rawOffset))
      return false;
    sections.push_back(s);
  }
  return true;
}

// Maps an address in the loaded image to a file offset through the section that contains it. The
// offset is not checked against the file size; callers read through Image or call Has.
bool RvaToOffset(const std::vector<Section>& sections, std::uint32_t rva, std::size_t& offset) {
  for (const Section& s : sections) {
    const std::uint64_t begin = s.virtualAddress;
    // Only bytes that are both in the file and mapped count, so the smaller size wins; a virtual
    // size of 0 falls back to the raw size. The 64-bit type keeps begin + length from wrapping.
    const std::uint64_t length = s.rawSize < s.virtualSize || s.virtualSize == 0 ? s.rawSize : s.virtualSize;
    if (rva >= begin && rva < begin + length) {
      // With virtualAddress 0x3000 and rawOffset 0x1000, rva 0x3010 gives 0x10 + 0x1000 = 0x1010.
      offset = static_cast<std::size_t>(rva - begin + s.rawOffset);
      return true;
    }
  }
  return false;
}

// The entry of a resource directory with that id (or the first when any is
// true); its offset from the resource section's start, high bit for a
// subdirectory.
bool FindEntry(const Image& image, std::size_t root, std::size_t directory, std::uint16_t id, bool any,
               std::uint32_t& target) {
  // The 16-byte directory header ends with two counts: named entries, then id entries, stored in
  // that order.
  std::uint16_t named = 0, ids = 0;
  if (!image.U16(root + directory + 12, named) || !image.U16(root + directory + 14, ids)) return false;
  const std::size_t count = std::size_t{named} + ids;
  if (count > kMaxEntriesScanned) return false;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = root + directory + 16 + i * 8;
    std::uint32_t name = 0;
    // target is overwritten for each entry looked at, so it means something only when the function
    // returns true.
    if (!image.U32(entry, name) || !image.U32(entry + 4, target)) return false;
    // The first field of a named entry locates a string and is no id, so entries before index
    // named can match only when any is set.
    if (any || (i >= named && name == id)) return true;
  }
  return false;
}

// The VS_VERSIONINFO block of an image: its offset and length in the image.
std::uint32_t FindVersionBlock(const std::uint8_t* data, std::size_t size, std::size_t& block,
                               std::uint32_t& blockSize) {
  const Image image(data, size);
  std::vector<Section> sections;
  std::uint32_t resourceRva = 0;
  std::size_t root = 0;
  if (!ReadSections(image, sections, resourceRva) || resourceRva == 0 || !RvaToOffset(sections, resourceRva, root))
    return ERROR_FILE_INVALID;
  // Type, then name, then language: the first two must be directories, the last a data entry.
  std::uint32_t target = 0;
  // Offset 0 is the root directory. Offsets in the tree count from the start of the resource data,
  // not from the start of the file.
  std::size_t directory = 0;
  for (int level = 0; level < 3; ++level) {
    // Only the type level asks for an id; the name and language levels take their first entry, so
    // an image with several languages yields the one listed first.
    if (!FindEntry(image, root, directory, kRtVersion, level > 0, target)) return ERROR_FILE_INVALID;
    const bool isDirectory = (target & 0x80000000u) != 0;
    // Levels 0 and 1 must point to subdirectories and level 2 to data. This fixes the walk at
    // three steps, so a tree that loops back on itself cannot keep it running.
    if (isDirectory != (level < 2)) return ERROR_FILE_INVALID;
    directory = target & 0x7FFFFFFFu;
  }
  std::uint32_t dataRva = 0;
  // The directory variable now holds the offset of the data entry, whose first field is an RVA
  // unlike the tree offsets, so it goes through the section table again. The Has check lets
  // callers slice the block without further tests.
  if (!image.U32(root + directory, dataRva) || !image.U32(root + directory + 4, blockSize) ||
      !RvaToOffset(sections, dataRva, block) || !image.Has(block, blockSize))
    return ERROR_INVALID_DATA;
  return Win32::ERROR_SUCCESS;
}

// The value of a VS_VERSIONINFO block (length, value length, type,
// L"VS_VERSION_INFO", padding, then the value): its offset and length.
std::uint32_t FindRootValue(const std::uint8_t* data, std::size_t size, std::size_t& value,
                            std::uint16_t& valueLength) {
  const Image resource(data, size);
  static constexpr std::u16string_view kKey = u"VS_VERSION_INFO";
  if (!resource.U16(2, valueLength)) return ERROR_INVALID_DATA;
  // Runs one step past the key so that its terminating zero is compared too.
  for (std::size_t i = 0; i <= kKey.size(); ++i) {
    std::uint16_t unit = 0;
    if (!resource.U16(6 + 2 * i, unit) || unit != (i < kKey.size() ? kKey[i] : 0)) return ERROR_INVALID_DATA;
  }
  // The value starts at the next multiple of 4 after the key: 6 + 2 * 16 = 38, which rounds up to
  // 40.
  value = (6 + 2 * (kKey.size() + 1) + 3) & ~std::size_t{3};
  return resource.Has(value, valueLength) ? Win32::ERROR_SUCCESS : ERROR_INVALID_DATA;
}

// The VS_FIXEDFILEINFO inside a VS_VERSIONINFO block.
std::uint32_t FindFixedFileInfo(const std::uint8_t* data, std::size_t size, std::size_t& fixed) {
  std::uint16_t valueLength = 0;
  // On success the value is known to lie inside the block, so 52 bytes of valueLength make the
  // fixed fields readable.
  if (const std::uint32_t result = FindRootValue(data, size, fixed, valueLength); result != 0) return result;
  const Image resource(data, size);
  std::uint32_t signature = 0;
  if (valueLength < kFixedFileInfoSize || !resource.U32(fixed, signature) || signature != kFixedFileInfoSignature)
    return ERROR_INVALID_DATA;
  return Win32::ERROR_SUCCESS;
}

// Reads a whole program file of the machine into memory.
std::uint32_t ReadImageFile(const wchar_t* path, std::vector<std::uint8_t>& bytes) {
  std::string host;
  if (!WindowsPathToHost(path, host)) return GetLastError();
  // Opening at the end lets tellg report the size, which is checked before memory is reserved;
  // seekg then goes back to the start for the read.
  std::ifstream file(host, std::ios::binary | std::ios::ate);
  if (!file) return Win32::ERROR_FILE_NOT_FOUND;
  const std::streamoff length = file.tellg();
  if (length < 0 || static_cast<std::uint64_t>(length) > kMaxImageSize) return ERROR_FILE_INVALID;
  bytes.resize(static_cast<std::size_t>(length));
  file.seekg(0);
  if (!file.read(reinterpret_cast<char*>(bytes.data()), length)) return Win32::ERROR_ACCESS_DENIED;
  return Win32::ERROR_SUCCESS;
}

// The version block of a file as a copy; the size query and the read share it.
std::uint32_t ReadVersionBlock(const wchar_t* path, std::vector<std::uint8_t>& block) {
  if (path == nullptr) return Win32::ERROR_INVALID_PARAMETER;
  std::vector<std::uint8_t> bytes;
  if (const std::uint32_t result = ReadImageFile(path, bytes); result != 0) return result;
  std::size_t offset = 0;
  std::uint32_t length = 0;
  if (const std::uint32_t result = FindVersionBlock(bytes.data(), bytes.size(), offset, length); result != 0)
    return result;
  // Copies the block out because the file bytes are released on return. FindVersionBlock has
  // already checked that the range lies inside them.
  block.assign(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
               bytes.begin() + static_cast<std::ptrdiff_t>(offset + length));
  return Win32::ERROR_SUCCESS;
}

}  // namespace

// Works on an image already in memory. The output is assigned only on success, so a caller's
// earlier value survives a failure.
std::uint32_t ReadPeFileVersion(const std::uint8_t* data, std::size_t size, FileVersionNumbers& version) {
  std::size_t block = 0, fixed = 0;
  std::uint32_t blockSize = 0;
  if (const std::uint32_t result = FindVersionBlock(data, size, block, blockSize); result != 0) return result;
  if (const std::uint32_t result = FindFixedFileInfo(data + block, blockSize, fixed); result != 0) return result;
  const Image resource(data + block, blockSize);
  std::uint32_t high = 0, low = 0;
  if (!resource.U32(fixed + 8, high) || !resource.U32(fixed + 12, low)) return ERROR_INVALID_DATA;
  // Each 32-bit word packs two numbers, the more significant in the high half: high = 0x000A0001
  // gives major 10 and minor 1.
  version = {static_cast<std::uint16_t>(high >> 16), static_cast<std::uint16_t>(high & 0xFFFF),
             static_cast<std::uint16_t>(low >> 16), static_cast<std::uint16_t>(low & 0xFFFF)};
  return Win32::ERROR_SUCCESS;
}

std::uint32_t GetFileVersionInfoSize(const wchar_t* path) {
  std::vector<std::uint8_t> block;
  // Builds the whole block just to measure it. The last error is set on success too, replacing any
  // older code.
  const std::uint32_t result = ReadVersionBlock(path, block);
  SetLastError(result);
  return result == 0 ? static_cast<std::uint32_t>(block.size()) : 0;
}

bool GetFileVersionInfo(const wchar_t* path, std::uint32_t size, void* data) {
  std::vector<std::uint8_t> block;
  std::uint32_t result = data == nullptr ? Win32::ERROR_INVALID_PARAMETER : ReadVersionBlock(path, block);
  if (result == 0) {
    // Copies what fits even when the buffer is too small, so a failure with
    // ERROR_INSUFFICIENT_BUFFER still leaves the first size bytes in data.
    std::memcpy(data, block.data(), std::min<std::size_t>(size, block.size()));
    if (size < block.size()) result = Win32::ERROR_INSUFFICIENT_BUFFER;
  }
  SetLastError(result);
  return result == 0;
}

bool VerQueryValue(const void* block, std::uint32_t blockSize, const std::wstring& subBlock, const void** value,
                   std::uint32_t* length) {
  std::size_t offset = 0;
  std::uint16_t valueLength = 0;
  std::uint32_t result = Win32::ERROR_INVALID_PARAMETER;
  // Only the root query "\\" is answered. The name is tested first, so another name gives
  // ERROR_RESOURCE_TYPE_NOT_FOUND even when pointers are null.
  if (subBlock != L"\\")
    result = Win32::ERROR_RESOURCE_TYPE_NOT_FOUND;
  else if (block != nullptr && value != nullptr && length != nullptr)
    result = FindRootValue(static_cast<const std::uint8_t*>(block), blockSize, offset, valueLength);
  // On failure the function leaves here with value and length untouched. On success value points
  // into the caller's block, which must stay alive as long as the pointer is used.
  SetLastError(result);
  if (result != 0) return false;
  // Like Windows, a root block without a value answers success and length 0.
  *value = valueLength == 0 ? nullptr : static_cast<const std::uint8_t*>(block) + offset;
  *length = valueLength;
  return true;
}

// Sizes count characters. On return *size is the text length without the NUL, both on success and
// with ERROR_MORE_DATA, so a caller must add one before retrying.
std::uint32_t MsiGetFileVersion(const wchar_t* path, wchar_t* version, std::uint32_t* size) {
  if (path == nullptr || size == nullptr || (version == nullptr && *size != 0)) return Win32::ERROR_INVALID_PARAMETER;
  std::vector<std::uint8_t> bytes;
  if (const std::uint32_t result = ReadImageFile(path, bytes); result != 0) return result;
  FileVersionNumbers numbers;
  if (const std::uint32_t result = ReadPeFileVersion(bytes.data(), bytes.size(), numbers); result != 0) return result;
  const std::string text = std::to_string(numbers.major) + "." + std::to_string(numbers.minor) + "." +
                           std::to_string(numbers.build) + "." + std::to_string(numbers.revision);
  if (text.size() + 1 > *size) {
    *size = static_cast<std::uint32_t>(text.size());
    return Win32::ERROR_MORE_DATA;
  }
  for (std::size_t i = 0; i < text.size(); ++i) version[i] = static_cast<wchar_t>(text[i]);
  version[text.size()] = L'\0';
  *size = static_cast<std::uint32_t>(text.size());
  return Win32::ERROR_SUCCESS;
}

}  // namespace Platform
