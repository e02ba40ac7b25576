/*
 * Opens directories by reducing identifiers and paths to names for OpenDir.
 */
#include "files/win32/windows_dir.h"

#include "core/fileobj/file_object_errors.h"
#include "files/paths/the_identifier.h"

#include <cwchar>

rio_dir* windows_dir::OpenDir(const file_identifier* identifier) {
  const the_identifier* entry = the_identifier::From(identifier);
  if (entry == nullptr) {
    SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kOpenFailed));
    return nullptr;
  }
  return OpenDir(entry->Name());
}

// For "C:\a\b.txt" the last separator is at index 4: "C:\a\" is opened and path moves on to
// "b.txt". Without a separator this directory is opened; on failure path stays unchanged.
rio_dir* windows_dir::OpenParentDir(const wchar_t*& path) {
  const wchar_t* last = nullptr;
  for (const wchar_t* p = path; *p != L'\0'; ++p) {
    if (*p == L'/' || *p == L'\\' || *p == L':') last = p;
  }
  if (last == nullptr) return OpenDir(L".");
  const std::wstring parent(path, static_cast<std::size_t>(last - path) + 1);
  rio_dir* directory = OpenDir(parent.c_str());
  if (directory != nullptr) path = last + 1;
  return directory;
}
