#pragma once

// Where the program's well-known directories are, whether a path exists, and
// joining paths. Every file-system access goes through a fresh root
// (files/paths/file_system_root.h); failures are thrown as Common::Error.

#include <cstdint>
#include <string>

namespace FileUtils {

// Error codes of the path utilities (module 0x025E).
inline constexpr std::uint32_t kBadDirectoryId = 0x025E0001;  // also a failed long-path query
inline constexpr std::uint32_t kCannotStat = 0x025E0002;

// Directory ids of QueryDirectoryFullPathByID.
enum DirectoryId : std::int32_t {
  kModuleDirectory = 0,
  kCurrentDirectory = 1,
  kTempDirectory = 2,
  kCommonAppData = 3,
  kCommonAppDataBrand = 4,
  kExecutableDirectory = 5,
  kAppData = 6,
  kAppDataBrand = 7,
};

// True for an existing file or directory, false when the file layer answers
// "does not exist" (0x40011) or "cannot open" (0x40007); any other answer
// throws 0x025E0002 "Cannot stat file." with the parameter "path" and that
// answer as the cause.
bool FileExist(const std::wstring& path);

// The full path of a well-known directory, without a trailing "\" unless the
// system path has one: 0 the program's module, 1 the current directory, 2 the
// temporary directory (long form), 3 the machine's application data, 4 that
// and the brand, 5 the executable that started the process, 6 the user's
// roaming application data, 7 that and the brand. Another id throws
// 0x025E0001.
std::wstring QueryDirectoryFullPathByID(std::int32_t id);

// JoinPath of the directory of the id, the sub-directory and the file name.
std::wstring MakeFullPathByID(std::int32_t id, const std::wstring& subDirectory, const std::wstring& fileName);

// The base, "\" unless the base already ends with one (only "\" counts), and
// the name; nothing is normalized. A null name counts as empty.
std::wstring JoinPath(const std::wstring& base, const std::wstring& name);
std::wstring JoinPath(const std::wstring& base, const wchar_t* name);
std::wstring JoinPath(const std::wstring& base, const std::wstring& subDirectory, const std::wstring& fileName);

namespace Detail {

// The system path of a special directory of the file layer (143, 144, 149);
// for 149 its long form.
std::wstring QuerySpecialDirectoryFullPath(std::int32_t id);

}  // namespace Detail

}  // namespace FileUtils
