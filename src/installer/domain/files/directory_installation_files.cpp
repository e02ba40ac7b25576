/*
 * Serves installation files from one folder that stays open for the life of the object. The
 * constructor either leaves dir_ set and free of errors or throws, so the other methods use it
 * without a null check. Reads go through Open, which the shared copy helpers call back for Extract
 * with a target and for CopyTo.
 */
#include "installer/domain/files/directory_installation_files.h"

#include "files/paths/file_system_root.h"
#include "files/win32/win32_dir.h"
#include "installer/domain/files/installation_file_copy.h"
#include "installer/domain/files/installation_file_names.h"
#include "installer/domain/files/installation_files_errors.h"
#include "installer/domain/text/installer_paths.h"
#include "core/installer/internal_error.h"

namespace EnterpriseInstaller {

DirectoryInstallationFiles::DirectoryInstallationFiles(const std::wstring& path) {
  std::unique_ptr<rio_dir> root = CreateFileSystemRoot();
  // OpenWin32Dir is reached through win32_dir, so a root of another kind cannot open the path and
  // counts as an internal error.
  auto* win32 = dynamic_cast<win32_dir*>(root.get());
  if (win32 == nullptr) throw MakeInternalError(COMMON_ERROR_LOCATION);
  dir_.reset(win32->OpenWin32Dir(path.c_str()));
  if (dir_ == nullptr || dir_->HasError()) {
    // The cause comes from the folder object when there is one, else from the root that failed to
    // make it.
    Common::Error cause = dir_ ? dir_->TakeLastError() : root->TakeLastError();
    throw MakeFilesError(COMMON_ERROR_LOCATION, kFilesFolderOpenFailed, path, {}, cause);
  }
}

std::unique_ptr<si_file> DirectoryInstallationFiles::Open(const std::wstring& name) {
  // Checked before OpenI, so a name such as "../x" never reaches the file system.
  if (!IsSafeRelativeName(name)) {
    throw MakeFilesError(COMMON_ERROR_LOCATION, kFilesFileInFolderOpenFailed, name, dir_->GetSystemPath());
  }
  std::unique_ptr<si_file> file(dir_->OpenI(name.c_str(), false));
  if (file == nullptr || file->HasError()) {
    Common::Error cause = file ? file->TakeLastError() : dir_->TakeLastError();
    throw MakeFilesError(COMMON_ERROR_LOCATION, kFilesFileInFolderOpenFailed, name, dir_->GetSystemPath(), cause);
  }
  return file;
}

std::wstring DirectoryInstallationFiles::Extract(const std::wstring& name, rio_dir* target) {
  if (target != nullptr) return ExtractToDirectory(*this, name, *target);
  // This branch opens nothing, so the check in Open would not run; without this one a path outside
  // the folder could be returned.
  if (!IsSafeRelativeName(name)) {
    throw MakeFilesError(COMMON_ERROR_LOCATION, kFilesFileInFolderOpenFailed, name, dir_->GetSystemPath());
  }
  return CombinePath(dir_->GetSystemPath(), name);
}

void DirectoryInstallationFiles::CopyTo(ProgressCallback& progress, const std::wstring& name, rio_dir* target,
                                        std::int64_t total, std::int64_t& copied, Common::Event& cancel) {
  // Unlike in Extract, a null target has no meaning here, as a copy needs somewhere to go.
  if (target == nullptr) throw MakeInternalError(COMMON_ERROR_LOCATION);
  CopyFileToDirectory(progress, *this, *target, name, total, copied, cancel);
}

std::wstring DirectoryInstallationFiles::GetLocation(const std::wstring& name) {
  return name.empty() ? dir_->GetSystemPath() : CombinePath(dir_->GetSystemPath(), name);
}

}  // namespace EnterpriseInstaller
