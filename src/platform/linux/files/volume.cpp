/*
 * Reports free space, cluster counts, names and labels of volumes by asking the Linux file system
 * behind a Windows path. Paths are parsed into a drive and elements, turned into a host path and
 * passed to statvfs or stat. Failures return false, and output pointers may be null except for the
 * buffer of GetVolumePathNameW. Labels do not come from the disk: they live in a process-wide
 * table guarded by a mutex.
 */
#include "platform/files/volume.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>
#include <string>

#include "platform/system/ascii_text.h"
#include "platform/linux/files/file_extents_query.h"
#include "platform/linux/files/file_host.h"
#include "platform/linux/files/file_share.h"
#include "platform/files/drive_map.h"

namespace Platform {
namespace {

constexpr std::uint32_t kErrorFilenameExcedRange = 206;

// Labels by drive letter. The setter stores uppercase keys and the lookup uses the parsed drive as
// it is, so the two meet only on uppercase letters.
struct LabelState {
  std::mutex mutex;
  std::map<wchar_t, std::wstring> labels;
};

LabelState& Labels() {
  static LabelState state;
  return state;
}

// Returns false so that a check can set the error and leave in one statement.
bool Fail(std::uint32_t error) {
  SetLastError(error);
  return false;
}

// The volume root of a path that must be one.
bool ParseRoot(const wchar_t* rootPath, WindowsPath& root) {
  if (rootPath == nullptr) return Fail(Win32::ERROR_INVALID_PARAMETER);
  if (!ParseWindowsPath(rootPath, root)) return false;
  // A root is a path with no elements after the drive or share. For anything longer, Fail sets the
  // error and its false becomes the result.
  return root.elements.empty() || Fail(Win32::ERROR_DIR_NOT_ROOT);
}

// Fills both the statvfs facts and the host path; facts must not be read after a false result.
bool VolumeOf(const WindowsPath& path, struct statvfs& facts, std::string& host) {
  if (!WindowsPathToHost(path, host)) return false;
  if (::statvfs(host.c_str(), &facts) == 0) return true;
  Detail::SetMissingError(host);
  return false;
}

template <class T>
void Store(T* out, T value) {
  if (out != nullptr) *out = value;
}

bool CopyText(const std::wstring& text, wchar_t* buffer, std::uint32_t size) {
  // A null buffer means the caller does not want this text, which is no error. Otherwise size must
  // exceed the length to leave room for the NUL.
  if (buffer == nullptr) return true;
  if (size <= text.size()) return Fail(Win32::ERROR_MORE_DATA);
  text.copy(buffer, text.size());
  buffer[text.size()] = L'\0';
  return true;
}

}  // namespace

bool GetDiskFreeSpaceExW(const wchar_t* path, std::uint64_t* availableToCaller, std::uint64_t* totalBytes,
                         std::uint64_t* freeBytes) {
  WindowsPath parsed;
  struct statvfs facts;
  std::string host;
  if (path == nullptr) return Fail(Win32::ERROR_INVALID_PARAMETER);
  if (!ParseWindowsPath(path, parsed) || !VolumeOf(parsed, facts, host)) return false;
  // statvfs counts blocks in units of f_frsize. f_bavail leaves out blocks reserved for privileged
  // users, while f_bfree includes them, so the first figure can be smaller than the last.
  Store<std::uint64_t>(availableToCaller, static_cast<std::uint64_t>(facts.f_bavail) * facts.f_frsize);
  Store<std::uint64_t>(totalBytes, static_cast<std::uint64_t>(facts.f_blocks) * facts.f_frsize);
  Store<std::uint64_t>(freeBytes, static_cast<std::uint64_t>(facts.f_bfree) * facts.f_frsize);
  return true;
}

bool GetDiskFreeSpaceW(const wchar_t* rootPath, std::uint32_t* sectorsPerCluster, std::uint32_t* bytesPerSector,
                       std::uint32_t* freeClusters, std::uint32_t* totalClusters) {
  WindowsPath root;
  struct statvfs facts;
  std::string host;
  if (!ParseRoot(rootPath, root) || !VolumeOf(root, facts, host)) return false;
  const std::uint64_t clusterSize = Detail::ClusterBytes(facts);
  auto clusters = [&](std::uint64_t blocks) {
    // Converts file system blocks to clusters and caps the count at what 32 bits hold instead of
    // letting it wrap. 1000 blocks of 1024 bytes with 4096-byte clusters give 250.
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(blocks * facts.f_frsize / clusterSize, 0xFFFFFFFF));
  };
  Store<std::uint32_t>(sectorsPerCluster, static_cast<std::uint32_t>(clusterSize / Detail::kBytesPerSector));
  Store<std::uint32_t>(bytesPerSector, Detail::kBytesPerSector);
  // Uses the blocks open to ordinary users, in line with the caller's figure in
  // GetDiskFreeSpaceExW.
  Store<std::uint32_t>(freeClusters, clusters(facts.f_bavail));
  Store<std::uint32_t>(totalClusters, clusters(facts.f_blocks));
  return true;
}

bool GetVolumeInformationW(const wchar_t* rootPath, wchar_t* label, std::uint32_t labelSize,
                           std::uint32_t* serialNumber, std::uint32_t* maximumComponentLength,
                           std::uint32_t* fileSystemFlags, wchar_t* fileSystemName, std::uint32_t fileSystemNameSize) {
  WindowsPath root;
  struct stat st;
  std::string host;
  if (!ParseRoot(rootPath, root) || !WindowsPathToHost(root, host)) return false;
  if (::stat(host.c_str(), &st) != 0) {
    Detail::SetMissingError(host);
    return false;
  }
  std::wstring text;
  {
    // The lock covers only the lookup and the copy of the label, so the buffers are filled without
    // holding it.
    LabelState& state = Labels();
    std::lock_guard lock(state.mutex);
    // A path without a drive letter has drive 0 and keeps the empty label, as does a drive with no
    // entry.
    if (auto found = state.labels.find(root.drive); root.drive != 0 && found != state.labels.end()) {
      text = found->second;
    }
  }
  // The label is copied first, so it may already be written when the file system name turns out
  // not to fit. The numeric outputs below are then left alone.
  if (!CopyText(text, label, labelSize) || !CopyText(L"NTFS", fileSystemName, fileSystemNameSize)) return false;
  // The device number, cut to 32 bits, serves as serial number: files on one mounted file system
  // share it.
  Store<std::uint32_t>(serialNumber, static_cast<std::uint32_t>(st.st_dev));
  Store<std::uint32_t>(maximumComponentLength, 255);
  Store<std::uint32_t>(fileSystemFlags, Win32::FILE_CASE_PRESERVED_NAMES | Win32::FILE_UNICODE_ON_DISK |
                                            Win32::FILE_SUPPORTS_SPARSE_FILES | Win32::FILE_SUPPORTS_REPARSE_POINTS |
                                            Win32::FILE_SUPPORTS_HARD_LINKS);
  return true;
}

bool GetVolumePathNameW(const wchar_t* path, wchar_t* buffer, std::uint32_t size) {
  WindowsPath parsed;
  if (path == nullptr || buffer == nullptr) return Fail(Win32::ERROR_INVALID_PARAMETER);
  if (!ParseWindowsPath(path, parsed)) return false;
  // Works on the text alone: dropping the elements leaves the root, so "C:\\a\\b" gives "C:\\".
  // Mount points inside the path are not noticed.
  parsed.elements.clear();
  std::wstring root = parsed.ToString();
  if (root.back() != L'\\') root += L'\\';
  if (size <= root.size()) return Fail(kErrorFilenameExcedRange);
  root.copy(buffer, root.size());
  buffer[root.size()] = L'\0';
  return true;
}

void SetVolumeLabelForTesting(wchar_t letter, const wchar_t* label) {
  LabelState& state = Labels();
  std::lock_guard lock(state.mutex);
  letter = UpperAscii(letter);
  // A null label removes the entry; an existing one is replaced.
  if (label == nullptr) {
    state.labels.erase(letter);
  } else {
    state.labels[letter] = label;
  }
}

}  // namespace Platform
