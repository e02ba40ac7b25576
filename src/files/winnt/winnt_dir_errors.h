#pragma once

// Internal to the sources of winnt_dir: the two kinds of error it records.

#include "core/fileobj/file_object_errors.h"
#include "files/paths/path_errors.h"

#include <cstdint>
#include <string>

namespace winnt_dir_errors {

// The operation's own code without a cause, as for a name that does not resolve.
inline Common::Error PlainError(Common::ErrorLocation location, std::uint32_t code) {
  return FileError::Make(location, code);
}

// A failed system call on a path, from the thread's last Windows error.
inline Common::Error PathCallError(Common::ErrorLocation location, const char* call, const std::wstring& path,
                                   std::uint32_t defaultCode) {
  return MakeWin32PathError(location, call, path.c_str(), defaultCode, FileError::GetText(defaultCode));
}

}  // namespace winnt_dir_errors
