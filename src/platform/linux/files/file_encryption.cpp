/*
 * Answers both encryption calls with failure: an existing entry gives ERROR_NOT_SUPPORTED, a path
 * that cannot be found gives its own error.
 */
#include "platform/files/file_encryption.h"

#include <sys/stat.h>

#include <string>

#include "platform/linux/files/file_host.h"
#include "platform/files/drive_map.h"

namespace Platform {
namespace {

bool Refuse(const wchar_t* path) {
  std::string host;
  struct stat st;
  // The error ExistingHostEntry set stays the answer.
  if (!Detail::ExistingHostEntry(path, false, host, st)) return false;
  SetLastError(Win32::ERROR_NOT_SUPPORTED);
  return false;
}

}  // namespace

bool EncryptFileW(const wchar_t* path) { return Refuse(path); }
bool DecryptFileW(const wchar_t* path, std::uint32_t /*reserved*/) { return Refuse(path); }

}  // namespace Platform
