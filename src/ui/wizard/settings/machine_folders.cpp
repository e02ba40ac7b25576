/*
 * Lists drives and visible subfolders and does the path arithmetic for moving between them.
 * ListSubfolders reads a directory through the native call in 64 KB batches and walks the chained
 * records with the small field readers above it. An empty path stands for the level above the
 * drives: ParentFolder returns it for a root, and ChildFolder joins it with a root such as "C:\"
 * without adding a separator.
 */
#include "ui/wizard/settings/machine_folders.h"

#include <algorithm>
#include <cstring>

#include "core/strings/to_lower.h"
#include "platform/files/drive_map.h"
#include "platform/files/file_handle.h"
#include "platform/files/file_io.h"
#include "platform/files/file_listing.h"

namespace OrvaInstaller {

namespace {

// FileBothDirectoryInformation: where the fields of a record lie.
constexpr std::size_t kListingNextOffset = 0;
constexpr std::size_t kListingAttributes = 56;
constexpr std::size_t kListingNameLength = 60;
// The name does not follow its length directly: the extended attribute size and the short name lie
// between them.
constexpr std::size_t kListingName = 94;
constexpr std::uint32_t kListingBufferBytes = 64 * 1024;

// Copies the bytes instead of casting the pointer, so neither alignment nor aliasing rules matter.
std::uint32_t ListingField32(const std::vector<unsigned char>& buffer, std::size_t offset) {
  std::uint32_t value = 0;
  std::memcpy(&value, buffer.data() + offset, sizeof value);
  return value;
}

// The stored length counts bytes and the name has no terminator. "Temp" is 8 bytes, read as pairs
// at 0, 2, 4 and 6, low byte first.
std::wstring ListingName(const std::vector<unsigned char>& buffer, std::size_t record) {
  const std::uint32_t bytes = ListingField32(buffer, record + kListingNameLength);
  std::wstring name;
  for (std::uint32_t i = 0; i + 1 < bytes; i += 2) {
    name += static_cast<wchar_t>(buffer[record + kListingName + i] | (buffer[record + kListingName + i + 1] << 8));
  }
  return name;
}

// Accepts a root with or without its backslash: "C:" as well as "C:\".
bool IsDriveRoot(const std::wstring& folder) {
  return folder.size() <= 3 && folder.size() >= 2 && folder[1] == L':';
}

}  // namespace

std::vector<std::wstring> ListDriveRoots() {
  std::vector<std::wstring> roots;
  const std::uint32_t drives = Platform::GetLogicalDrives();
  for (int letter = 0; letter < 26; ++letter) {
    // Bit 0 is drive A, so a mask of 0xC, bits 2 and 3, yields "C:\" and "D:\".
    if (drives & (1u << letter)) roots.push_back(std::wstring(1, static_cast<wchar_t>(L'A' + letter)) + L":\\");
  }
  return roots;
}

std::vector<std::wstring> ListSubfolders(const std::wstring& folder) {
  std::vector<std::wstring> names;
  Platform::HANDLE listing = nullptr;
  if (Platform::NtOpenDirectoryFile(L"\\??\\" + folder, &listing) != Platform::NtStatus::STATUS_SUCCESS) return names;
  std::vector<unsigned char> buffer(kListingBufferBytes);
  std::uint32_t returned = 0;
  bool first = true;
  // The scan restarts only on the first call; later calls continue where the last batch ended. Any
  // status but success ends the loop and keeps the names gathered so far.
  while (Platform::NtQueryDirectoryFile(listing, buffer.data(), kListingBufferBytes,
                                        Platform::kFileBothDirectoryInformation, false, nullptr, first,
                                        &returned) == Platform::NtStatus::STATUS_SUCCESS &&
         returned > 0) {
    first = false;
    for (std::size_t record = 0;;) {
      const std::uint32_t attributes = ListingField32(buffer, record + kListingAttributes);
      std::wstring name = ListingName(buffer, record);
      if ((attributes & Platform::Win32::FILE_ATTRIBUTE_DIRECTORY) &&
          !(attributes & Platform::Win32::FILE_ATTRIBUTE_HIDDEN) && name != L"." && name != L"..") {
        names.push_back(std::move(name));
      }
      const std::uint32_t next = ListingField32(buffer, record + kListingNextOffset);
      if (next == 0) break;
      // The offset counts from the current record, not from the start of the buffer, hence the
      // addition.
      record += next;
    }
  }
  Platform::CloseHandle(listing);
  // Sorted without regard to case, since the directory's own order is not guaranteed to be
  // alphabetical.
  std::sort(names.begin(), names.end(),
            [](const std::wstring& a, const std::wstring& b) { return EnterpriseInstaller::ToLower(a) < EnterpriseInstaller::ToLower(b); });
  return names;
}

std::wstring ParentFolder(const std::wstring& folder) {
  if (IsDriveRoot(folder)) return {};
  std::wstring path = folder;
  // Without this, the final backslash of "C:\Temp\Sub\" would be taken as the separator, and the
  // result would be the same folder instead of "C:\Temp".
  if (!path.empty() && path.back() == L'\\') path.pop_back();
  const std::size_t slash = path.rfind(L'\\');
  if (slash == std::wstring::npos) return {};
  // The parent of "C:\Temp" is the root, which keeps its "\".
  return slash == 2 && path[1] == L':' ? path.substr(0, 3) : path.substr(0, slash);
}

// Adds a separator only where one is lacking: "C:\" and "Temp" give "C:\Temp", and so do "C:" and
// "Temp".
std::wstring ChildFolder(const std::wstring& folder, const std::wstring& name) {
  return folder.empty() || folder.back() == L'\\' ? folder + name : folder + L"\\" + name;
}

}  // namespace OrvaInstaller
