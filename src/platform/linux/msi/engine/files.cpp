#include "platform/linux/msi/engine/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace Platform::MsiEngine {

namespace fs = std::filesystem;

namespace {

// A new file only: never through a link put there meanwhile.
int CreateNew(const std::string& path) { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); }

}  // namespace

bool MoveFile(const std::string& source, const std::string& target) {
  std::error_code error;
  fs::rename(source, target, error);
  if (!error) return true;
  if (error != std::errc::cross_device_link) return false;
  if (!fs::copy_file(source, target, fs::copy_options::overwrite_existing, error)) return false;
  fs::remove(source, error);
  return true;
}

void RemoveEmptyFolders(std::vector<std::string> folders) {
  std::sort(folders.begin(), folders.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (const std::string& folder : folders) {
    std::error_code error;
    if (fs::is_directory(folder, error) && fs::is_empty(folder, error)) fs::remove(folder, error);
  }
}

FileTransaction::FileTransaction(std::string workFolder) : workFolder_(std::move(workFolder)) {}

std::string FileTransaction::NextAside() { return workFolder_ + "/aside-" + std::to_string(++asideCount_); }

bool FileTransaction::MakeFolder(const std::string& folder) {
  std::error_code error;
  if (fs::is_directory(folder, error)) return Known(folder);
  fs::path parent = fs::path(folder).parent_path();
  if (parent != fs::path(folder) && !parent.empty() && !MakeFolder(parent.string())) return false;
  if (!fs::create_directory(folder, error)) return fs::is_directory(folder, error) && Known(folder);
  steps_.push_back({Kind::MadeFolder, folder, {}});
  madeFolders_.push_back(folder);
  return Known(folder);
}

bool FileTransaction::Known(const std::string& folder) {
  knownFolders_.insert(folder);
  return true;
}

bool FileTransaction::InKnownFolder(const std::string& path) const {
  const std::size_t slash = path.find_last_of('/');
  return slash != std::string::npos && knownFolders_.count(std::string_view(path).substr(0, slash)) != 0;
}

bool FileTransaction::FreeTarget(Step& step) {
  if (!MakeFolder(fs::path(step.path).parent_path().string())) return false;
  std::error_code error;
  auto status = fs::symlink_status(step.path, error);
  if (fs::is_directory(status)) return false;
  if (fs::exists(status)) {
    step.aside = NextAside();
    if (!MoveFile(step.path, step.aside)) return false;
  }
  return true;
}

bool FileTransaction::Finish(Step step, bool placed) {
  if (!placed) {
    if (!step.aside.empty()) MoveFile(step.aside, step.path);
    return false;
  }
  steps_.push_back(std::move(step));
  return true;
}

bool FileTransaction::Place(const std::string& source, const std::string& target) {
  Step step{Kind::Placed, target, {}};
  if (InKnownFolder(target) &&
      ::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
    return Finish(std::move(step), true);
  }
  return FreeTarget(step) && Finish(std::move(step), MoveFile(source, target));
}

bool FileTransaction::Write(const std::string& bytes, const std::string& target) {
  Step step{Kind::Placed, target, {}};
  // Into a folder known to be there, a new file is created without a look
  // first; anything in its way sends it the long way round.
  int fd = InKnownFolder(target) ? CreateNew(target) : -1;
  if (fd < 0) {
    if (!FreeTarget(step)) return false;
    fd = CreateNew(target);
  }
  bool written = fd >= 0;
  for (std::size_t done = 0; written && done < bytes.size();) {
    ssize_t count = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (count < 0 && errno == EINTR) continue;
    written = count > 0;
    done += written ? static_cast<std::size_t>(count) : 0;
  }
  if (fd >= 0 && ::close(fd) != 0) written = false;
  if (!written && fd >= 0) ::unlink(target.c_str());
  return Finish(std::move(step), written);
}

bool FileTransaction::Remove(const std::string& target) {
  std::error_code error;
  auto status = fs::symlink_status(target, error);
  if (!fs::exists(status)) return true;
  if (fs::is_directory(status)) return false;
  Step step{Kind::Removed, target, NextAside()};
  if (!MoveFile(target, step.aside)) return false;
  steps_.push_back(std::move(step));
  return true;
}

void FileTransaction::Undo(const Step& step) {
  std::error_code error;
  switch (step.kind) {
    case Kind::Placed:
      fs::remove(step.path, error);
      if (!step.aside.empty()) MoveFile(step.aside, step.path);
      break;
    case Kind::Removed:
      MoveFile(step.aside, step.path);
      break;
    case Kind::MadeFolder:
      fs::remove(step.path, error);  // only when empty
      madeFolders_.erase(std::remove(madeFolders_.begin(), madeFolders_.end(), step.path), madeFolders_.end());
      break;
  }
}

void FileTransaction::Commit() {
  std::error_code error;
  for (const Step& step : steps_) {
    if (!step.aside.empty()) fs::remove(step.aside, error);
  }
  steps_.clear();
}

}  // namespace Platform::MsiEngine
