/*
 * Serves installation files out of one ZIP archive. The constructor opens the archive file through
 * a file system root and turns it into a directory object, or throws, so a constructed source has
 * an archive that Open can look entries up in. Extract and CopyTo hand this object itself to
 * shared copy helpers.
 */
#include "installer/domain/files/zip_installation_files.h"

#include "files/paths/file_system_root.h"
#include "files/zip/zip_dir.h"
#include "installer/domain/files/installation_file_copy.h"
#include "installer/domain/files/installation_files_errors.h"
#include "core/installer/internal_error.h"

namespace EnterpriseInstaller {

ZipInstallationFiles::ZipInstallationFiles(const std::wstring& path) : path_(path) {
  std::unique_ptr<rio_dir> root = CreateFileSystemRoot();
  if (root == nullptr) throw MakeInternalError(COMMON_ERROR_LOCATION);
  std::unique_ptr<ri_file> file(root->OpenI(path.c_str(), false));
  // A null result leaves the cause with the root, while a file that carries an error holds the
  // cause itself. The null test must come first.
  if (file == nullptr || file->HasError()) {
    Common::Error cause = file ? file->TakeLastError() : root->TakeLastError();
    throw MakeFilesError(COMMON_ERROR_LOCATION, kFilesZipFileOpenFailed, path, {}, cause);
  }
  // Ownership of the file is handed over here, so `file` must not be used after this line.
  zip_ = CreateZipDir(std::move(file));
  if (zip_ == nullptr) throw MakeFilesError(COMMON_ERROR_LOCATION, kFilesNotZipArchive, path);
  if (zip_->HasError()) throw MakeFilesError(COMMON_ERROR_LOCATION, kFilesNotZipArchive, path, {}, zip_->TakeLastError());
}

std::unique_ptr<si_file> ZipInstallationFiles::Open(const std::wstring& name) {
  std::unique_ptr<si_file> entry(zip_->OpenI(name.c_str(), false));
  if (entry == nullptr || entry->HasError()) {
    Common::Error cause = entry ? entry->TakeLastError() : zip_->TakeLastError();
    throw MakeFilesError(COMMON_ERROR_LOCATION, kFilesExtractFailed, name, path_, cause);
  }
  return entry;
}

std::wstring ZipInstallationFiles::Extract(const std::wstring& name, rio_dir* target) {
  return ExtractToDirectory(*this, name, target ? *target : temporary_.GetDir());
}

void ZipInstallationFiles::CopyTo(ProgressCallback& progress, const std::wstring& name, rio_dir* target,
                                  std::int64_t total, std::int64_t& copied, Common::Event& cancel) {
  // Unlike Extract, this method has no fallback folder: a null target is an internal error, raised
  // before the copy starts.
  if (target == nullptr) throw MakeInternalError(COMMON_ERROR_LOCATION);
  CopyFileToDirectory(progress, *this, *target, name, total, copied, cancel);
}

}  // namespace EnterpriseInstaller
