#include "app/log/log_directory.h"

#include <cstdio>
#include <memory>
#include <mutex>

#include "core/error/error.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "files/paths/file_system_root.h"
#include "files/paths/file_utilities.h"
#include "files/paths/path_utilities.h"

namespace OrvaInstaller {
namespace {

constexpr wchar_t kBootstrapperLogName[] = L"bootstrapper.log";

std::mutex& FolderLock() {
  static std::mutex lock;
  return lock;
}

std::wstring& Folder() {
  static std::wstring folder;
  return folder;
}

std::wstring CreateFailedText(const std::wstring& path) {
  return Common::Format(Common::GetLocalizedString(Common::Msg::LogDirectoryCreateFailed), path);
}

}  // namespace

void SetLogDirectory(const std::wstring& path) {
  std::unique_ptr<rio_dir> root = CreateFileSystemRoot();
  std::unique_ptr<rio_dir> directory(root ? root->OpenDir(path.c_str()) : nullptr);
  if (directory == nullptr) {
    Common::Error error(COMMON_ERROR_LOCATION, kLogDirectoryUnusable, CreateFailedText(path).c_str());
    if (root) error.SetCause(root->TakeLastError());
    throw error;
  }
  const Common::Error created = CreateDirRecursive(directory.get());
  if (created.IsSet()) {
    Common::Error report(COMMON_ERROR_LOCATION, kLogDirectoryUnusable, CreateFailedText(path).c_str());
    report.SetCause(created);
    std::fprintf(stderr, "%s\n", Common::Error::GetFullTextUtf8(report).c_str());
  }
  const std::wstring full = directory->GetSystemPath();
  std::lock_guard<std::mutex> hold(FolderLock());
  Folder() = full;
}

std::wstring GetLogDirectory() {
  std::lock_guard<std::mutex> hold(FolderLock());
  return Folder();
}

std::wstring GetBootstrapperLogPath() {
  const std::wstring folder = GetLogDirectory();
  if (folder.empty() || folder.back() == L'/') return folder + kBootstrapperLogName;
  return FileUtils::JoinPath(folder, kBootstrapperLogName);
}

}  // namespace OrvaInstaller
