/*
 * Turns a location string into the matching source. The web prefixes are tested first, so a URL is
 * never looked up on disk. For other locations EntryKind asks the file system what is there, and
 * the answer decides between a ZIP file and a folder.
 */
#include "installer/domain/files/installation_files_by_location.h"

#include "files/paths/file_system_root.h"
#include "files/win32/win32_dir.h"
#include "installer/domain/files/directory_installation_files.h"
#include "installer/domain/files/installation_files_errors.h"
#include "installer/domain/files/web_installation_files_factory.h"
#include "installer/domain/files/zip_installation_files.h"

namespace EnterpriseInstaller {
namespace {

// The kind of the location's own entry; raises 0x0176000F when there is none.
std::uint32_t EntryKind(const std::wstring& location) {
  std::unique_ptr<rio_dir> root = CreateFileSystemRoot();
  auto* win32 = dynamic_cast<win32_dir*>(root.get());
  // A failed cast, a folder object in error and a missing iterator all come together in the one
  // check below.
  std::unique_ptr<rio_dir> dir(win32 ? win32->OpenWin32Dir(location.c_str()) : nullptr);
  // The self iterator describes the location itself, not its contents, which tells a file from a
  // folder.
  std::unique_ptr<i_dir::iterator> self = dir && !dir->HasError() ? dir->GetSelfIterator() : nullptr;
  if (self == nullptr || self->HasError()) throw MakeFilesError(COMMON_ERROR_LOCATION, kFilesLocationOpenFailed, location);
  return self->GetType();
}

}  // namespace

std::shared_ptr<InstallationFiles> CreateInstallationFilesByLocation(const std::wstring& location,
                                                                     const std::string& caPath,
                                                                     std::shared_ptr<QueryRetry> retry) {
  if (location.starts_with(L"http://") || location.starts_with(L"https://")) {
    return CreateWebInstallationFiles(location, caPath, std::move(retry));
  }
  // Whatever is not a plain file goes to the folder source, whose constructor raises its own error
  // if it cannot open it.
  if (EntryKind(location) != FileType::kFile) return std::make_shared<DirectoryInstallationFiles>(location);
  return std::make_shared<ZipInstallationFiles>(location);
}

}  // namespace EnterpriseInstaller
