#include "files/paths/file_system_root.h"

#include "files/paths/path_names.h"
#include "files/winnt/winnt_dir.h"

#include <new>
#include <string>

std::unique_ptr<rio_dir> CreateFileSystemRoot() {
  // Captured once, also when several threads make their first root at once.
  static const std::wstring captured = GetCurrentDirectoryPath();
  return std::unique_ptr<rio_dir>(new (std::nothrow) winnt_dir(captured, nullptr));
}
