/*
 * Finds well-known folders and tests whether a path exists by opening directories through the file
 * layer, and composes paths as plain strings. Objects of that layer keep a failure as a pending
 * error, so the helpers call ThrowPending after an open or a query to turn it into an exception
 * before they go on. The program's folder and the long form of a path are asked of Windows
 * directly.
 */
#include "files/paths/path_utilities.h"

#include "core/i18n/catalog.h"
#include "core/error/error_kind.h"
#include "core/fileobj/file_object_errors.h"
#include "files/paths/file_system_root.h"
#include "platform/files/path_system.h"

#include <memory>
#include <vector>

namespace FileUtils {
namespace {

constexpr std::uint32_t kMaxPath = 260;
constexpr Common::ErrorKind kStatErrorKind{true, "WW", "path,$module"};

// Throws the object's pending error, when it holds one.
void ThrowPending(file_object& object) {
  if (object.HasError()) throw object.TakeLastError();
}

std::unique_ptr<rio_dir> Root() {
  std::unique_ptr<rio_dir> root = CreateFileSystemRoot();
  if (!root) throw FileError::Make(COMMON_ERROR_LOCATION, FileError::kNotEnoughMemory);
  return root;
}

// The folder of the program file, "\" and the name cut off.
std::wstring ProgramFolder() {
  wchar_t buffer[kMaxPath + 1] = {};
  // A null module means the executable of the process, so both program ids give the same folder.
  // The zeroed buffer makes a failed call yield an empty path.
  Platform::GetModuleFileNameW(nullptr, buffer, kMaxPath + 1);
  const std::wstring path = buffer;
  const std::size_t slash = path.rfind(L'\\');
  return slash == std::wstring::npos ? path : path.substr(0, slash);
}

std::wstring CurrentFolder() {
  std::unique_ptr<rio_dir> root = Root();
  std::unique_ptr<rio_dir> current(root->OpenDir(L"."));
  // The root holds the error of a failed open, so it is checked before `current` is dereferenced.
  ThrowPending(*root);
  const std::wstring path = current->GetSystemPath();
  ThrowPending(*current);
  return path;
}

std::wstring LongPathOf(const std::wstring& path) {
  std::vector<wchar_t> buffer(kMaxPath + 1);
  std::uint32_t length = Platform::GetLongPathNameW(path.c_str(), buffer.data(), kMaxPath + 1);
  // On success the call returns the length without the terminator, but for a small buffer the size
  // needed including it. A result of 300 characters first returns 301, the buffer grows to that,
  // and the second call returns 300.
  if (length > kMaxPath) {
    buffer.resize(length);
    length = Platform::GetLongPathNameW(path.c_str(), buffer.data(), length);
  }
  // A length that still does not fit means the path grew between the two calls.
  if (length == 0 || length >= buffer.size()) {
    const std::uint32_t windowsError = Platform::GetLastError();
    throw Common::Error::FromCode(COMMON_ERROR_LOCATION, kBadDirectoryId).AddWindowsError(windowsError);
  }
  return std::wstring(buffer.data(), length);
}

}  // namespace

namespace Detail {

std::wstring QuerySpecialDirectoryFullPath(std::int32_t id) {
  std::unique_ptr<rio_dir> root = Root();
  std::unique_ptr<rio_dir> special(root->OpenSpecialDir(static_cast<std::uint32_t>(id)));
  ThrowPending(*root);
  const std::wstring path = special->GetSystemPath();
  ThrowPending(*special);
  // The temporary path can contain short 8.3 names, so it alone is expanded.
  return id == static_cast<std::int32_t>(SpecialDir::kTemp) ? LongPathOf(path) : path;
}

}  // namespace Detail

bool FileExist(const std::wstring& path) {
  try {
    std::unique_ptr<rio_dir> root = Root();
    const wchar_t* name = path.c_str();
    std::unique_ptr<rio_dir> parent(root->OpenParentDir(name));
    ThrowPending(*root);
    Common::Error error;
    // Both lookups are made for their errors alone: the first asks for the parent itself, the
    // second for the name in it, and the second is skipped when the first failed. A missing parent
    // can therefore answer false too.
    std::unique_ptr<i_dir::iterator> self = parent->GetSelfIterator();
    if (parent->HasError()) {
      error = parent->TakeLastError();
    } else {
      parent->GetIterator(name);
      error = parent->TakeLastError();
    }
    if (!error.IsSet()) return true;
    if (error.GetCode() == FileError::kFileNotFound || error.GetCode() == FileError::kOpenFailed) return false;
    // The handler below catches this as well as the errors of Root and OpenParentDir, so the
    // caller sees one code, kCannotStat, with the original error as its cause.
    throw error;
  } catch (const Common::Error& cause) {
    Common::Error error = kStatErrorKind.Make(
        COMMON_ERROR_LOCATION, kCannotStat, {Common::GetLocalizedString(Common::Msg::FileCannotStat), path.c_str()});
    error.SetCause(cause);
    throw error;
  }
}

std::wstring QueryDirectoryFullPathByID(std::int32_t id) {
  switch (id) {
    case kModuleDirectory:
    case kExecutableDirectory:
      return ProgramFolder();
    case kCurrentDirectory:
      return CurrentFolder();
    case kTempDirectory:
      return Detail::QuerySpecialDirectoryFullPath(SpecialDir::kTemp);
    case kCommonAppData:
      return Detail::QuerySpecialDirectoryFullPath(SpecialDir::kCommonAppData);
    case kAppData:
      return Detail::QuerySpecialDirectoryFullPath(SpecialDir::kAppData);
    case kCommonAppDataBrand:
      // Only the path is composed; the brand folder is neither created nor looked for here.
      return JoinPath(Detail::QuerySpecialDirectoryFullPath(SpecialDir::kCommonAppData),
                      Common::GetLocalizedString(Common::Msg::BrandName));
    case kAppDataBrand:
      return JoinPath(Detail::QuerySpecialDirectoryFullPath(SpecialDir::kAppData),
                      Common::GetLocalizedString(Common::Msg::BrandName));
    default:
      throw Common::Error::FromCode(COMMON_ERROR_LOCATION, kBadDirectoryId);
  }
}

std::wstring MakeFullPathByID(std::int32_t id, const std::wstring& subDirectory, const std::wstring& fileName) {
  return JoinPath(QueryDirectoryFullPathByID(id), subDirectory, fileName);
}

std::wstring JoinPath(const std::wstring& base, const std::wstring& name) {
  if (!base.empty() && base.back() == L'\\') return base + name;
  return base + L'\\' + name;
}

std::wstring JoinPath(const std::wstring& base, const wchar_t* name) {
  return JoinPath(base, std::wstring(name != nullptr ? name : L""));
}

std::wstring JoinPath(const std::wstring& base, const std::wstring& subDirectory, const std::wstring& fileName) {
  // Empty parts are not skipped: "C:\a", "" and "f" give "C:\a\\f".
  return JoinPath(base, JoinPath(subDirectory, fileName));
}

}  // namespace FileUtils
