// DeviceIoControl for file handles (platform/files/file_handle.h).
#include <fcntl.h>
#include <linux/falloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/linux/files/file_extents_query.h"
#include "platform/linux/files/file_handle_object.h"
#include "platform/linux/files/file_host.h"
#include "platform/linux/files/volume_handle.h"
#include "platform/linux/files/file_share.h"
#include "platform/linux/system/little_endian.h"
#include "platform/files/drive_map.h"
#include "platform/files/file_extents.h"
#include "platform/files/file_handle.h"
#include "platform/machine/machine_text.h"

namespace Platform {
namespace {

using Detail::Get16;
using Detail::Get32;
using Detail::Get64;
using Detail::Put16;
using Detail::Put32;
using Detail::Put64;

using Detail::FileObject;

constexpr std::uint32_t kHeaderSize = 8;       // tag, data length, reserved
// The 8 header bytes are followed by four 16-bit fields: offset and length of the substitute name,
// then of the print name.
constexpr std::uint32_t kMountPointNames = 16;  // where a mount point's names begin
// Four bytes of flags push the names of a symbolic link from 16 to 20.
constexpr std::uint32_t kSymlinkNames = 20;     // after a symbolic link's flags

bool Fail(std::uint32_t error) {
  SetLastError(error);
  return false;
}

// Copies the answer; ERROR_MORE_DATA with what fits when it is too long.
bool Answer(const std::vector<unsigned char>& bytes, void* out, std::uint32_t outSize, std::uint32_t* returned) {
  // The count is handed back even when the answer is cut short, so the caller knows how much of
  // the buffer is filled.
  const auto count = static_cast<std::uint32_t>(std::min<std::size_t>(bytes.size(), outSize));
  if (out != nullptr && count > 0) std::memcpy(out, bytes.data(), count);
  if (returned != nullptr) *returned = count;
  return count == bytes.size() || Fail(Win32::ERROR_MORE_DATA);
}

std::vector<unsigned char> ReparseData(const std::string& linkText) {
  const std::uint32_t tag = Detail::ReparseTagOf(linkText);
  std::wstring substitute, print;
  std::uint32_t flags = 0;
  if (tag == Win32::IO_REPARSE_TAG_MOUNT_POINT) {
    // The link text of a mount point ends in two characters that are not part of the target. If
    // nothing else is left, the target is the host root.
    const std::string target = linkText.substr(0, linkText.size() - 2);
    print = HostPathToWindows(target.empty() ? "/" : target);
    substitute = L"\\??\\" + print;
  } else if (!linkText.empty() && linkText[0] == '/') {
    print = HostPathToWindows(linkText);
    substitute = L"\\??\\" + print;
  } else {
    flags = Win32::SYMLINK_FLAG_RELATIVE;
    print = Utf8ToUtf16Units(linkText);
    std::replace(print.begin(), print.end(), L'/', L'\\');
    substitute = print;
  }
  const std::uint32_t names = tag == Win32::IO_REPARSE_TAG_MOUNT_POINT ? kMountPointNames : kSymlinkNames;
  const auto substituteBytes = static_cast<std::uint32_t>(substitute.size() * 2);
  const auto printBytes = static_cast<std::uint32_t>(print.size() * 2);
  // Each name is followed by a two-byte zero. The relative link "a/b" has names of 6 bytes, so the
  // size is 20 + 6 + 2 + 6 + 2 = 36, and the stored data length is 28.
  const std::uint32_t size = names + substituteBytes + 2 + printBytes + 2;
  std::vector<unsigned char> bytes(size, 0);
  Put32(bytes, 0, tag);
  Put16(bytes, 4, size - kHeaderSize);
  Put16(bytes, 8, 0);
  Put16(bytes, 10, substituteBytes);
  // Name offsets count from the start of the names, so the print name begins right after the first
  // name and its zero.
  Put16(bytes, 12, substituteBytes + 2);
  Put16(bytes, 14, printBytes);
  if (tag != Win32::IO_REPARSE_TAG_MOUNT_POINT) Put32(bytes, 16, flags);
  std::size_t at = names;
  // The index expression moves on by two and yields the position before the move.
  for (wchar_t unit : substitute) Put16(bytes, (at += 2) - 2, static_cast<std::uint16_t>(unit));
  // Steps over the terminating zero, which the vector already holds.
  at += 2;
  for (wchar_t unit : print) Put16(bytes, (at += 2) - 2, static_cast<std::uint16_t>(unit));
  return bytes;
}

bool GetReparsePoint(const FileObject& object, void* out, std::uint32_t outSize, std::uint32_t* returned) {
  const std::string text = Detail::ReadLinkText(object.host);
  // Empty link text is how an entry that is not a link shows up here.
  if (text.empty()) return Fail(Win32::ERROR_NOT_A_REPARSE_POINT);
  return Answer(ReparseData(text), out, outSize, returned);
}

// Turns the empty folder of the handle into the link the data describes.
bool SetReparsePoint(const FileObject& object, const unsigned char* in, std::uint32_t inSize) {
  // All of the input is checked before the folder is touched. Sixteen bytes are the least that
  // hold the tag, the data length and the name fields read below.
  if (in == nullptr || inSize < kMountPointNames) return Fail(Win32::ERROR_INVALID_PARAMETER);
  const std::uint32_t tag = Get32(in);
  if (kHeaderSize + Get16(in + 4) > inSize) return Fail(Win32::ERROR_INVALID_PARAMETER);
  const bool mountPoint = tag == Win32::IO_REPARSE_TAG_MOUNT_POINT;
  if (!mountPoint && tag != Win32::IO_REPARSE_TAG_SYMLINK) return Fail(Win32::ERROR_REPARSE_TAG_INVALID);
  const std::uint32_t names = mountPoint ? kMountPointNames : kSymlinkNames;
  const std::uint32_t offset = Get16(in + 8), length = Get16(in + 10);
  // A symbolic link needs 20 bytes, more than the first check ensured. Offset and length are
  // 16-bit values, so the sum cannot wrap, and an odd length would split a UTF-16 unit.
  if (names > inSize || (length % 2) != 0 || names + offset + length > inSize) {
    return Fail(Win32::ERROR_INVALID_PARAMETER);
  }
  std::wstring substitute;
  for (std::uint32_t i = 0; i < length; i += 2) substitute.push_back(static_cast<wchar_t>(Get16(in + names + offset + i)));
  // Only symbolic links have the flags field; in a mount point these bytes already belong to the
  // names.
  const bool relative = !mountPoint && (Get32(in + 16) & Win32::SYMLINK_FLAG_RELATIVE) != 0;
  std::string text;
  if (relative) {
    std::replace(substitute.begin(), substitute.end(), L'\\', L'/');
    text = Utf16UnitsToUtf8(substitute);
  } else {
    std::string target;
    if (substitute.compare(0, 4, L"\\??\\") != 0 || !WindowsPathToHost(substitute, target)) {
      return Fail(Win32::ERROR_INVALID_PARAMETER);
    }
    text = mountPoint ? Detail::JunctionText(target) : target;
  }
  if (!object.directory) return Fail(Win32::ERROR_DIRECTORY);
  // rmdir refuses a folder with contents, so nothing in it can be lost. It has to go first because
  // symlink does not replace an existing name.
  if (::rmdir(object.host.c_str()) != 0) {
    Detail::SetLastErrorFromErrno();
    return false;
  }
  if (::symlink(text.c_str(), object.host.c_str()) != 0) {
    // The error is taken before mkdir below can overwrite errno.
    Detail::SetLastErrorFromErrno();
    ::mkdir(object.host.c_str(), 0777);  // the folder as it was
    return false;
  }
  return true;
}

// Takes two 64-bit offsets, the second one past the last byte: 4096 and 8192 clear 4096 bytes. An
// empty range succeeds without touching the file.
bool ZeroData(const FileObject& object, const unsigned char* in, std::uint32_t inSize) {
  if (in == nullptr || inSize < 16) return Fail(Win32::ERROR_INVALID_PARAMETER);
  const auto start = static_cast<std::int64_t>(Get64(in));
  const auto end = static_cast<std::int64_t>(Get64(in + 8));
  if (start < 0 || end < start) return Fail(Win32::ERROR_INVALID_PARAMETER);
  if (end == start) return true;
  // A punched hole reads as zeros and frees its blocks; the file keeps its size even when the
  // range goes past the end.
  if (::fallocate(object.fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, start, end - start) == 0) return true;
  if (errno != EOPNOTSUPP) {
    Detail::SetLastErrorFromErrno();
    return false;
  }
  // No holes on this file system: write the zeros, within the file's size.
  struct stat st;
  if (::fstat(object.fd, &st) != 0) return Fail(Detail::Win32FromErrno(errno));
  static const char zeros[65536] = {};
  // For a range of 0 to 100000 in a file of 70000 bytes this writes 65536 and then 4464 bytes. A
  // short write just moves the position by what was written.
  for (std::int64_t at = start; at < std::min<std::int64_t>(end, st.st_size);) {
    const auto chunk = static_cast<std::size_t>(std::min<std::int64_t>(sizeof zeros, std::min<std::int64_t>(end, st.st_size) - at));
    const ssize_t written = ::pwrite(object.fd, zeros, chunk, at);
    if (written <= 0) return Fail(Detail::Win32FromErrno(errno));
    at += written;
  }
  return true;
}

// Answers with pairs of offset and length, 16 bytes each, for the parts that hold data. If data
// lies at 0 to 4096 and 8192 to 12288, a query of 10000 bytes from 0 gives (0, 4096) and (8192,
// 1808). A buffer of 40 bytes is used as 32 and takes two pairs.
bool QueryAllocatedRanges(const FileObject& object, const unsigned char* in, std::uint32_t inSize, void* out,
                          std::uint32_t outSize, std::uint32_t* returned) {
  if (in == nullptr || inSize < 16) return Fail(Win32::ERROR_INVALID_PARAMETER);
  const auto start = static_cast<std::int64_t>(Get64(in));
  const auto length = static_cast<std::int64_t>(Get64(in + 8));
  if (start < 0 || length < 0) return Fail(Win32::ERROR_INVALID_PARAMETER);
  struct stat st;
  if (::fstat(object.fd, &st) != 0) return Fail(Detail::Win32FromErrno(errno));
  const std::int64_t end = std::min<std::int64_t>(st.st_size, start + length);
  std::vector<unsigned char> ranges;
  for (std::int64_t at = start; at < end;) {
    const off_t data = ::lseek(object.fd, at, SEEK_DATA);
    // SEEK_DATA fails when only a hole is left up to the end of the file, which ends the list
    // normally.
    if (data < 0 || data >= end) break;
    off_t hole = ::lseek(object.fd, data, SEEK_HOLE);
    // The last range is cut at the end of the query; if no hole can be found, the rest counts as
    // data.
    if (hole < 0 || hole > end) hole = end;
    unsigned char range[16];
    Put64(range, static_cast<std::uint64_t>(data));
    Put64(range + 8, static_cast<std::uint64_t>(hole - data));
    ranges.insert(ranges.end(), range, range + 16);
    at = hole;
  }
  // Only whole ranges are handed out.
  return Answer(ranges, out, outSize - outSize % 16, returned);
}

}  // namespace

bool DeviceIoControl(HANDLE file, std::uint32_t code, const void* in, std::uint32_t inSize, void* out,
                     std::uint32_t outSize, std::uint32_t* returned) {
  // Cleared first, so failures and the codes without output report zero bytes.
  if (returned != nullptr) *returned = 0;
  auto object = Detail::LookupHandleAs<FileObject>(file);
  if (!object) return false;
  // Volume handles take their own path before the switch, so none of the file codes below run on
  // them.
  if (object->volume) return Detail::VolumeIoControl(*object, code, returned);
  const auto* input = static_cast<const unsigned char*>(in);
  switch (code) {
    case Win32::FSCTL_GET_REPARSE_POINT:
      return GetReparsePoint(*object, out, outSize, returned);
    case Win32::FSCTL_SET_REPARSE_POINT:
      return SetReparsePoint(*object, input, inSize);
    // Sparseness is only noted among the stored attributes, added to those already there; the
    // file's blocks are not changed.
    case Win32::FSCTL_SET_SPARSE:
      return Detail::WriteStoredAttributes(object->host, Detail::ReadStoredAttributes(object->host) |
                                                             Win32::FILE_ATTRIBUTE_SPARSE_FILE) ||
             Fail(Detail::Win32FromErrno(errno));
    case Win32::FSCTL_SET_ZERO_DATA:
      return ZeroData(*object, input, inSize);
    case Win32::FSCTL_QUERY_ALLOCATED_RANGES:
      return QueryAllocatedRanges(*object, input, inSize, out, outSize, returned);
    case Win32::FSCTL_GET_RETRIEVAL_POINTERS:
      // Handles to links are turned away before their descriptor is used for the extent query.
      if (object->link) return Fail(Win32::ERROR_INVALID_FUNCTION);
      return Detail::GetRetrievalPointers(object->fd, input, inSize, out, outSize, returned);
    default:
      return Fail(Win32::ERROR_NOT_SUPPORTED);
  }
}

}  // namespace Platform
