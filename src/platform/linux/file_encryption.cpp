/*
 * Refuses both encryption calls: Refuse checks the path first, so a null or missing one gets its
 * own error and an existing entry gets ERROR_NOT_SUPPORTED.
 */
#include "platform/file_encryption.h"

#include <sys/stat.h>

#include <string>

#include "file_host.h"
#include "platform/drive_map.h"

namespace Platform {
namespace {

bool Refuse(const wchar_t* path) {
  std::string host;
  if (path == nullptr) {
    SetLastError(Win32::ERROR_INVALID_PARAMETER);
    return false;
  }
  if (!WindowsPathToHost(path, host)) return false;
  struct stat st;
  // lstat does not follow links, so a dangling link counts as present.
  if (::lstat(host.c_str(), &st) != 0) {
    Detail::SetMissingError(host);
    return false;
  }
  SetLastError(Win32::ERROR_NOT_SUPPORTED);
  return false;
}

}  // namespace

bool EncryptFileW(const wchar_t* path) { return Refuse(path); }
bool DecryptFileW(const wchar_t* path, std::uint32_t /*reserved*/) { return Refuse(path); }

}  // namespace Platform
