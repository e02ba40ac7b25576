/*
 * Turns a machine or disk name into a plain ASCII .vmdk file name of at most 80 characters, for
 * example "web 01" into "web_01.vmdk".
 */
#include "vsphere/vm/disk_file_name.h"

#include <string_view>

#include "core/system/guid.h"

namespace VirtualWareRaw {
namespace {

constexpr std::string_view kDiskExtension = ".vmdk";
// 80 less the 5 characters of ".vmdk" leaves 75.
constexpr std::size_t kMaxStemLength = 80 - kDiskExtension.size();

bool IsAsciiAlphanumeric(char byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9');
}

}  // namespace

std::string MakeDiskFileName(const std::string& name) {
  // Cuts at the last ".vmdk", so an extension already there is not doubled; anything after it is
  // dropped too.
  const std::size_t extension = name.rfind(kDiskExtension);
  std::string stem = name.substr(0, extension == std::string::npos ? name.size() : extension);
  for (char& byte : stem) {
    // Works byte by byte, so a UTF-8 letter of two bytes becomes two underscores.
    if (!IsAsciiAlphanumeric(byte)) byte = '_';
  }
  if (stem.size() > kMaxStemLength) {
    Common::Guid guid;
    guid.Generate();
    const std::string suffix = "_" + guid.ToString();
    // The stem's end gives way to the suffix, which brings it to exactly 75 characters; the GUID
    // keeps long names with the same beginning apart.
    stem.replace(kMaxStemLength - suffix.size(), std::string::npos, suffix);
  }
  return stem.append(kDiskExtension);
}

}  // namespace VirtualWareRaw
