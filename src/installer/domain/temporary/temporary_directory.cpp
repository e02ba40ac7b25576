/*
 * Creates a uniquely named private folder under a base folder and removes it with its contents on
 * destruction. The constructor opens the base, makes its missing parents, creates the folder
 * through the platform call and only then opens it as a directory object, which the other methods
 * use.
 */
#include "installer/domain/temporary/temporary_directory.h"

#include "core/fileobj/file_object_errors.h"
#include "core/i18n/catalog.h"
#include "core/system/guid.h"
#include "files/paths/file_system_root.h"
#include "files/paths/file_utilities.h"
#include "files/paths/path_errors.h"
#include "files/win32/win32_dir.h"
#include "installer/domain/text/installer_paths.h"
#include "core/installer/internal_error.h"
#include "platform/files/file_names.h"

namespace EnterpriseInstaller {
namespace {

void ThrowPending(file_object& object) {
  if (object.HasError()) throw object.TakeLastError();
}

std::unique_ptr<rio_dir> OpenBase(const std::wstring& base) {
  std::unique_ptr<rio_dir> root = CreateFileSystemRoot();
  auto* win32 = dynamic_cast<win32_dir*>(root.get());
  if (win32 == nullptr) throw MakeInternalError(COMMON_ERROR_LOCATION);
  // Only the Windows directory class can open a path given as text, hence the cast above; the
  // temporary folder comes from the root itself.
  std::unique_ptr<rio_dir> dir(base.empty() ? root->OpenSpecialDir(SpecialDir::kTemp)
                                            : win32->OpenWin32Dir(base.c_str()));
  // Without a directory object the error is held by the root; with one, by the object itself.
  if (dir == nullptr) throw root->TakeLastError();
  ThrowPending(*dir);
  return dir;
}

}  // namespace

TemporaryDirectory::TemporaryDirectory(const std::wstring& base) {
  std::unique_ptr<rio_dir> parent = OpenBase(base);
  if (Common::Error error = CreateDirRecursive(parent.get()); error.IsSet()) throw error;
  Common::Guid guid;
  if (!guid.Generate()) throw MakeInternalError(COMMON_ERROR_LOCATION);
  const std::string text = guid.ToString();
  // GUID text is plain ASCII, so widening it character by character is enough.
  const std::wstring name(text.begin(), text.end());
  const std::wstring path = CombinePath(parent->GetSystemPath(), name);
  if (!Platform::CreatePrivateDirectoryW(path.c_str())) {
    throw MakeWin32PathError(COMMON_ERROR_LOCATION, "CreateDirectoryW", path.c_str(), FileError::kCreateFailed,
                             Common::GetLocalizedString(Common::Msg::FileCreateFailed));
  }
  dir_.reset(parent->OpenDir(name.c_str()));
  if (dir_ == nullptr || dir_->HasError()) {
    // The error is taken before the folder is removed, so that the cleanup cannot replace it. The
    // removal is needed here because the destructor does not run when a constructor throws.
    Common::Error error = dir_ ? dir_->TakeLastError() : parent->TakeLastError();
    Platform::RemoveDirectoryW(path.c_str());
    throw error;
  }
}

// The folder is emptied and removed while dir_ is still open; the member itself is released after
// this body.
TemporaryDirectory::~TemporaryDirectory() { RemoveDirRecursive(dir_.get(), false); }

std::wstring TemporaryDirectory::GetPath() const {
  std::wstring path = dir_->GetSystemPath();
  // A separator is added only when missing, so a file name can be appended directly.
  if (path.empty() || path.back() != dir_->GetPathSeparator()) path += dir_->GetPathSeparator();
  return path;
}

}  // namespace EnterpriseInstaller
