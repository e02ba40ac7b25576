/*
 * Creates a missing log folder in two steps: the parents through the rio directory tree, then the
 * last folder alone through the platform call for private directories.
 */
#include "app/application/private_log_folder.h"

#include <memory>

#include "files/paths/file_system_root.h"
#include "files/paths/file_utilities.h"
#include "installer/domain/text/installer_paths.h"
#include "platform/files/file_io.h"
#include "platform/files/file_names.h"

namespace OrvaInstaller {

void CreatePrivateLogFolder(const std::wstring& path) {
  std::unique_ptr<rio_dir> root = CreateFileSystemRoot();
  if (!root) return;
  std::unique_ptr<rio_dir> folder(root->OpenDir(path.c_str()));
  if (!folder) return;
  std::wstring full = folder->GetSystemPath();
  while (!full.empty() && (full.back() == L'\\' || full.back() == L'/')) full.pop_back();
  // A path made of separators alone is empty by now and is left alone, as is one that already
  // exists.
  if (full.empty() || Platform::GetFileAttributesW(full.c_str()) != Platform::Win32::INVALID_FILE_ATTRIBUTES) return;
  const std::wstring parentPath = EnterpriseInstaller::GetParentPath(full);
  std::unique_ptr<rio_dir> parent(parentPath.empty() ? nullptr : root->OpenDir(parentPath.c_str()));
  if (parent) CreateDirRecursive(parent.get());
  Platform::CreatePrivateDirectoryW(full.c_str());
}

}  // namespace OrvaInstaller
