/*
 * Reads and writes the extended attribute that holds a file's creation time; both functions go by
 * path and share one 8-byte form.
 */
#include "platform/linux/files/file_creation_time.h"

#include <sys/xattr.h>

#include "platform/linux/system/little_endian.h"

namespace Platform::Detail {
namespace {

constexpr char kCreatedName[] = "user.orva.created";

}  // namespace

std::uint64_t CreationTimeOf(const std::string& host, std::uint64_t birth) noexcept {
  unsigned char bytes[8];
  // An absent attribute, a failed read and a value of another length all give `birth`.
  if (::getxattr(host.c_str(), kCreatedName, bytes, sizeof bytes) != static_cast<ssize_t>(sizeof bytes)) return birth;
  return Get64(bytes);
}

bool KeepCreationTime(const std::string& host, std::uint64_t fileTime) noexcept {
  unsigned char bytes[8];
  Put64(bytes, fileTime);
  return ::setxattr(host.c_str(), kCreatedName, bytes, sizeof bytes, 0) == 0;
}

}  // namespace Platform::Detail
