/*
 * Keeps one process-wide log folder and builds the log file's path from it. SetLogDirectory opens
 * the folder, creates it, resolves its full path and probes the log file, and only then stores the
 * path. The getters return copies taken under the same lock, so a reader sees either the empty
 * text or a complete folder.
 */
#include "app/log/log_directory.h"

#include <memory>
#include <mutex>

#include "core/error/error.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "files/paths/file_system_root.h"
#include "files/paths/file_utilities.h"
#include "files/paths/path_utilities.h"
#include "platform/files/file_handle.h"
#include "platform/system/last_error.h"

namespace OrvaInstaller {
namespace {

constexpr wchar_t kBootstrapperLogName[] = L"bootstrapper.log";

// A function-local static is built on first use, so the lock exists however early it is asked for.
std::mutex& FolderLock() {
  static std::mutex lock;
  return lock;
}

std::wstring& Folder() {
  static std::wstring folder;
  return folder;
}

Common::Error Unusable(const Common::ErrorLocation& location, const std::wstring& path, const Common::Error& cause) {
  Common::Error error(location, kLogDirectoryUnusable,
                      Common::Format(Common::GetLocalizedString(Common::Msg::LogDirectoryCreateFailed), path).c_str());
  error.SetCause(cause);
  return error;
}

// An empty folder gives the bare file name, and a trailing slash is not doubled: "logs/" becomes
// "logs/bootstrapper.log".
std::wstring JoinBootstrapperLog(const std::wstring& folder) {
  if (folder.empty() || folder.back() == L'/') return folder + kBootstrapperLogName;
  return FileUtils::JoinPath(folder, kBootstrapperLogName);
}

// Opened as the log channel will open it (appending, never emptied), so a
// folder that takes no files is known before the run goes on without a log.
Common::Error CheckLogFileWritable(const std::wstring& file) {
  namespace W = Platform::Win32;
  const Platform::HANDLE handle = Platform::CreateFileW(file.c_str(), W::FILE_APPEND_DATA,
                                                        W::FILE_SHARE_READ | W::FILE_SHARE_WRITE, W::OPEN_ALWAYS, 0);
  Common::Error failure;
  // The system error is read before any other call can replace it. An unset error means success.
  if (handle == nullptr) return failure.AddWindowsErrorAt(COMMON_ERROR_LOCATION, Platform::GetLastError());
  Platform::CloseHandle(handle);
  return failure;
}

}  // namespace

void SetLogDirectory(const std::wstring& path) {
  std::unique_ptr<rio_dir> root = CreateFileSystemRoot();
  std::unique_ptr<rio_dir> directory(root ? root->OpenDir(path.c_str()) : nullptr);
  if (directory == nullptr)
    throw Unusable(COMMON_ERROR_LOCATION, path, root ? root->TakeLastError() : Common::Error());
  const Common::Error created = CreateDirRecursive(directory.get());
  if (created.IsSet()) throw Unusable(COMMON_ERROR_LOCATION, path, created);
  const std::wstring full = directory->GetSystemPath();
  const Common::Error writable = CheckLogFileWritable(JoinBootstrapperLog(full));
  if (writable.IsSet()) throw Unusable(COMMON_ERROR_LOCATION, path, writable);
  // The assignment comes last, so a failure in any step above leaves the previously kept folder as
  // it was.
  std::lock_guard<std::mutex> hold(FolderLock());
  Folder() = full;
}

std::wstring GetLogDirectory() {
  std::lock_guard<std::mutex> hold(FolderLock());
  return Folder();
}

std::wstring GetBootstrapperLogPath() { return JoinBootstrapperLog(GetLogDirectory()); }

}  // namespace OrvaInstaller
