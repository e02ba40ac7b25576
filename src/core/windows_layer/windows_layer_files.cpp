// The Windows layer: files and folders.
#include "core/windows_layer/windows_layer.h"

#include "core/windows_layer/not_implemented.h"
#include "platform/files/drive_map.h"
#include "platform/files/file_handle.h"
#include "platform/files/file_names.h"
#include "platform/files/file_security.h"
#include "platform/system/last_error.h"
#include "platform/files/path_system.h"

namespace Windows {

// The operations here that answer through NotImplemented ignore their arguments and write nothing
// to the caller's buffers; they set the last error and return the given failure value.
BOOL LayerNT::FindNextFileW(HANDLE, WIN32_FIND_DATAW*) { return NotImplemented<BOOL>(0); }

HANDLE LayerNT::FindFirstFileW(const wchar_t*, WIN32_FIND_DATAW*) { return NotImplemented<HANDLE>(nullptr); }

DWORD LayerNT::GetCurrentDirectoryW(DWORD size, wchar_t* buffer) { return Platform::GetCurrentDirectoryW(size, buffer); }

BOOL LayerNT::SetCurrentDirectoryW(const wchar_t* path) { return Platform::SetCurrentDirectoryW(path); }

// The two unnamed parameters end here, since the platform call has no place for them.
// CreateDirectoryW differs: it does apply a descriptor.
HANDLE LayerNT::CreateFileW(const wchar_t* path, DWORD access, DWORD share, const SECURITY_ATTRIBUTES*,
                            DWORD disposition, DWORD flags, HANDLE) {
  return Platform::CreateFileW(path, access, share, disposition, flags);
}

DWORD LayerNT::GetTempPathW(DWORD size, wchar_t* buffer) { return Platform::GetTempPathW(size, buffer); }

UINT LayerNT::GetTempFileNameW(const wchar_t*, const wchar_t*, UINT, wchar_t*) { return NotImplemented<UINT>(0); }

// Zero means failure, not an empty list of drives; the buffer is left as it was.
DWORD LayerNT::GetLogicalDriveStringsW(DWORD, wchar_t*) { return NotImplemented<DWORD>(0); }

UINT LayerNT::GetDriveTypeW(const wchar_t* root) { return Platform::GetDriveTypeW(root); }

UINT LayerNT::GetSystemDirectoryW(wchar_t* buffer, UINT size) { return Platform::GetSystemDirectoryW(buffer, size); }

UINT LayerNT::GetWindowsDirectoryW(wchar_t*, UINT) { return NotImplemented<UINT>(0); }

DWORD LayerNT::GetShortPathNameW(const wchar_t*, wchar_t*, DWORD) { return NotImplemented<DWORD>(0); }

// Works in two steps, creating the folder and then recording the descriptor, so for a moment the
// folder exists without it.
BOOL LayerNT::CreateDirectoryW(const wchar_t* path, const SECURITY_ATTRIBUTES* security) {
  if (!Platform::CreateDirectoryW(path)) return 0;
  // Null attributes, or attributes without a descriptor, ask for nothing more, and the new folder
  // is a success as it stands.
  if (security != nullptr && security->securityDescriptor != nullptr &&
      !Platform::InitializeFileSecurity(path, security->securityDescriptor)) {
    // A folder whose requested security cannot be kept is not left behind.
    const std::uint32_t error = Platform::GetLastError();
    // Removing the folder may change the last error, so the code saved above is put back
    // afterwards and the caller learns why the security failed.
    Platform::RemoveDirectoryW(path);
    Platform::SetLastError(error);
    return 0;
  }
  return 1;
}

BOOL LayerNT::RemoveDirectoryW(const wchar_t* path) { return Platform::RemoveDirectoryW(path); }

DWORD LayerNT::GetFileAttributesW(const wchar_t* path) { return Platform::GetFileAttributesW(path); }

BOOL LayerNT::SetFileAttributesW(const wchar_t* path, DWORD attributes) {
  return Platform::SetFileAttributesW(path, attributes);
}

BOOL LayerNT::DeleteFileW(const wchar_t* path) { return Platform::DeleteFileW(path); }

BOOL LayerNT::CopyFileW(const wchar_t*, const wchar_t*, BOOL) { return NotImplemented<BOOL>(0); }

// A move without flags. It calls the platform directly and not the virtual MoveFileExW, so
// overriding that one does not change this one.
BOOL LayerNT::MoveFileW(const wchar_t* existing, const wchar_t* target) {
  return Platform::MoveFileExW(existing, target, 0);
}

BOOL LayerNT::MoveFileExW(const wchar_t* existing, const wchar_t* target, DWORD flags) {
  return Platform::MoveFileExW(existing, target, flags);
}

// Neither the buffer nor the file-part pointer is set, so callers must test for 0 before reading
// either.
DWORD LayerNT::GetFullPathNameW(const wchar_t*, DWORD, wchar_t*, wchar_t**) { return NotImplemented<DWORD>(0); }

DWORD LayerNT::GetModuleFileNameW(HMODULE module, wchar_t* buffer, DWORD size) {
  return Platform::GetModuleFileNameW(module, buffer, size);
}

}  // namespace Windows
