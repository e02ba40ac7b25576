/*
 * Gives a file an 8.3 short name, kept in an extended attribute, and reads it back.
 * SetFileShortNameW checks the handle, finds the entry's present path, validates the name and
 * searches the folder for a clash before it writes. An empty name removes the attribute instead.
 */
#include "platform/files/file_short_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <memory>
#include <string>

#include "platform/linux/files/file_handle_object.h"
#include "platform/linux/files/file_host.h"
#include "platform/linux/files/file_share.h"
#include "platform/linux/files/file_short_name_store.h"
#include "platform/files/file_handle.h"
#include "platform/machine/machine_fold.h"
#include "platform/machine/machine_text.h"

namespace Platform {
namespace {

using Detail::FileObject;

constexpr char kShortNameAttribute[] = "user.orva.shortname";
constexpr std::uint32_t kRenameAccess =
    Win32::GENERIC_WRITE | Win32::GENERIC_ALL | Win32::FILE_WRITE_DATA | Win32::DELETE;

bool Fail(std::uint32_t error) {
  SetLastError(error);
  return false;
}

// The dot is among the refused characters, so a part can't hold one. A space passes here and is
// refused only at a part's end.
bool IsLegalUnit(wchar_t unit) {
  if (unit < 0x20 || unit > 0x7E) return false;
  return std::wstring_view(L"\"*+,./:;<=>?[\\]|").find(unit) == std::wstring_view::npos;
}

bool IsLegalPart(std::wstring_view part, std::size_t most) {
  if (part.empty() || part.size() > most || part.back() == L' ') return false;
  for (wchar_t unit : part) {
    if (!IsLegalUnit(unit)) return false;
  }
  return true;
}

// Splits at the first dot: README.TXT gives 6 and 3 characters and passes. A.B.C leaves B.C with a
// dot in it, and NAME. leaves an empty extension; both are refused.
bool IsLegalShortName(std::wstring_view name) {
  const std::size_t dot = name.find(L'.');
  if (dot == std::wstring_view::npos) return IsLegalPart(name, 8);
  return IsLegalPart(name.substr(0, dot), 8) && IsLegalPart(name.substr(dot + 1), 3);
}

// The path the handle's entry has now (it may have been renamed since it
// was opened).
std::string CurrentPath(const FileObject& object) {
  char target[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(object.fd);
  // readlink adds no terminator, so the length sets the end. Anything but an absolute path falls
  // back to the path in object.host.
  const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
  if (length <= 0 || target[0] != '/') return object.host;
  return std::string(target, static_cast<std::size_t>(length));
}

// Whether another entry of the folder has the name as its long or short name.
bool TakenInFolder(const std::string& host, const struct stat& self, const std::wstring& folded) {
  const std::string folder = Detail::ParentOf(host);
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return false;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = folder == "/" ? "/" + name : folder + "/" + name;
    // The caller must pass a name that is already case-folded. An entry without a short name reads
    // as empty, which can't match, as SetFileShortNameW handles empty names before this search.
    if (FoldNameCase(Utf8ToUtf16Units(name)) != folded && FoldNameCase(Detail::ReadShortName(path)) != folded) {
      continue;
    }
    struct stat st;
    // The file's own entry doesn't count, so it may take its own long name or its present short
    // name.
    if (::lstat(path.c_str(), &st) == 0 && (st.st_ino != self.st_ino || st.st_dev != self.st_dev)) return true;
  }
  return false;
}

}  // namespace

namespace Detail {

std::wstring ReadShortName(const std::string& host) {
  // A legal name has at most 8 + 1 + 3 = 12 ASCII bytes. A stored value longer than 16 bytes fails
  // to read and counts as no short name.
  char bytes[16];
  const ssize_t size = ::lgetxattr(host.c_str(), kShortNameAttribute, bytes, sizeof bytes);
  if (size <= 0) return {};
  return Utf8ToUtf16Units(std::string_view(bytes, static_cast<std::size_t>(size)));
}

}  // namespace Detail

bool SetFileShortNameW(HANDLE file, const wchar_t* shortName) {
  auto object = Detail::LookupHandleAs<FileObject>(file);
  if (!object) return false;
  if (shortName == nullptr) return Fail(Win32::ERROR_INVALID_PARAMETER);
  if ((object->access & kRenameAccess) == 0 || object->link) return Fail(Win32::ERROR_ACCESS_DENIED);
  const std::wstring name = shortName;
  const std::string host = CurrentPath(*object);
  if (name.empty()) {
    // ENODATA means there was no short name to remove, which is the state asked for.
    return ::lremovexattr(host.c_str(), kShortNameAttribute) == 0 || errno == ENODATA ||
           Fail(Detail::Win32FromErrno(errno));
  }
  if (!IsLegalShortName(name)) return Fail(Win32::ERROR_INVALID_PARAMETER);
  struct stat self;
  if (::fstat(object->fd, &self) != 0) return Fail(Detail::Win32FromErrno(errno));
  if (TakenInFolder(host, self, FoldNameCase(name))) return Fail(Win32::ERROR_ALREADY_EXISTS);
  const std::string bytes = Utf16UnitsToUtf8(name);
  return ::lsetxattr(host.c_str(), kShortNameAttribute, bytes.data(), bytes.size(), 0) == 0 ||
         Fail(Detail::Win32FromErrno(errno));
}

}  // namespace Platform
