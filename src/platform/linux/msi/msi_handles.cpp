/*
 * Keeps the objects behind the layer's numeric handles and holds the text and path helpers its
 * calls share. AddHandle moves an object into one process-wide table, FindObject lends a pointer
 * to it, and RemoveHandle or RemoveAllHandles destroys it, so a lent pointer must not be used
 * after removal. The table has no lock of its own and relies on the caller holding LayerLock, as
 * code run through Guarded does.
 */
#include "platform/linux/msi/msi_handles.h"

#include <sys/stat.h>

#include <cerrno>
#include <unordered_map>

#include "platform/files/drive_map.h"
#include "platform/machine/machine_text.h"

namespace Platform::MsiInternal {
namespace {

struct HandleTable {
  std::unordered_map<MSIHANDLE, std::unique_ptr<Object>> objects;
  MSIHANDLE last = 0;
};

// Used only under LayerLock.
HandleTable& Table() {
  static HandleTable* table = new HandleTable();  // never destroyed: handles may outlive statics
  return *table;
}

}  // namespace

MSIHANDLE AddHandle(std::unique_ptr<Object> object) {
  HandleTable& table = Table();
  // Skips 0 and numbers still in use when the counter wraps.
  for (std::uint64_t tries = 0; tries <= 0xFFFFFFFFull; ++tries) {
    MSIHANDLE handle = ++table.last;
    if (handle == 0 || table.objects.count(handle) != 0) continue;
    table.objects.emplace(handle, std::move(object));
    return handle;
  }
  return 0;
}

Object* FindObject(MSIHANDLE handle) {
  auto& objects = Table().objects;
  auto found = objects.find(handle);
  return found == objects.end() ? nullptr : found->second.get();
}

bool RemoveHandle(MSIHANDLE handle) {
  std::unique_ptr<Object> object;
  auto& objects = Table().objects;
  auto found = objects.find(handle);
  if (found == objects.end()) return false;
  object = std::move(found->second);
  objects.erase(found);
  return true;  // the object is released here, after the table is consistent
}

std::size_t RemoveAllHandles() {
  auto objects = std::move(Table().objects);
  Table().objects.clear();
  return objects.size();
}

MSIHANDLE AddRecord(LibmsiRecord* record) {
  auto object = std::make_unique<Record>();
  object->record = GRef<LibmsiRecord>(record);
  return AddHandle(std::move(object));
}

// On input length is the capacity with the terminator, on output the full text length without it.
// For "abc", a capacity of 4 succeeds, while 3 stores "ab" with a terminator, sets length to 3 and
// answers ERROR_MORE_DATA.
std::uint32_t CopyText(const std::wstring& text, wchar_t* buffer, std::uint32_t* length) {
  if (length == nullptr) return buffer == nullptr ? Win32::ERROR_SUCCESS : Win32::ERROR_INVALID_PARAMETER;
  auto size = static_cast<std::uint32_t>(text.size());
  if (buffer == nullptr) {
    *length = size;
    return Win32::ERROR_SUCCESS;
  }
  std::uint32_t capacity = *length;
  *length = size;
  if (capacity > size) {
    text.copy(buffer, size);
    buffer[size] = L'\0';
    return Win32::ERROR_SUCCESS;
  }
  if (capacity > 0) {
    text.copy(buffer, capacity - 1);
    buffer[capacity - 1] = L'\0';
  }
  return Win32::ERROR_MORE_DATA;
}

std::string HostPath(const std::wstring& path) {
  // Drive and UNC paths name files of the emulated machine; host and
  // relative paths are taken as they are.
  const bool machinePath = (path.size() >= 2 && path[1] == L':') || path.rfind(L"\\\\", 0) == 0;
  std::string host;
  if (machinePath && WindowsPathToHost(path, host)) return host;
  return Utf16UnitsToUtf8(path);
}

std::uint32_t MissingFileCode(const std::string& path) {
  struct stat status {};
  // A directory exists but cannot be read as a file, hence the access error instead of 0.
  if (::stat(path.c_str(), &status) == 0) return S_ISDIR(status.st_mode) ? Win32::ERROR_ACCESS_DENIED : 0;
  switch (errno) {
    case ENOENT: {
      auto slash = path.find_last_of('/');
      // Keeps the slash when the parent is the root: "/a" checks "/", "/a/b" checks "/a", and a
      // bare "b" checks the current directory.
      std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
      return ::stat(folder.c_str(), &status) == 0 ? Win32::ERROR_FILE_NOT_FOUND : Win32::ERROR_PATH_NOT_FOUND;
    }
    case ENOTDIR:
      return Win32::ERROR_PATH_NOT_FOUND;
    case EACCES:
      return Win32::ERROR_ACCESS_DENIED;
    default:
      return Win32::ERROR_OPEN_FAILED;
  }
}

}  // namespace Platform::MsiInternal
