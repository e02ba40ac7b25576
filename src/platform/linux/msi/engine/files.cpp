#include "platform/linux/msi/engine/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <unordered_set>

#include "platform/files/drive_map.h"
#include "platform/linux/msi/engine/whole_file.h"
#include "platform/machine/machine_text.h"

namespace Platform::MsiEngine {

namespace fs = std::filesystem;

namespace {

std::atomic<bool (*)(const std::string&)> restoreHook{nullptr};
std::atomic<void (*)()> commitHook{nullptr};
std::atomic<void (*)(StepKind)> changeHook{nullptr};
std::atomic<void (*)(const std::string&, const std::string&)> moveHook{nullptr};

void Moved(const std::string& source, const std::string& target) {
  if (auto hook = moveHook.load(); hook != nullptr) hook(source, target);
}

void ChangeMade(StepKind kind) {
  if (auto hook = changeHook.load(); hook != nullptr) hook(kind);
}

// A new file only: never through a link put there meanwhile.
int CreateNew(const std::string& path) { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); }

enum class Presence { Absent, Present, Unknown };

// Whether anything is at path; Unknown when that cannot be read, which is
// never taken for absent.
Presence PresenceAt(const std::string& path) {
  struct stat status {};
  if (path.empty()) return Presence::Absent;
  if (::lstat(path.c_str(), &status) == 0) return Presence::Present;
  return errno == ENOENT || errno == ENOTDIR ? Presence::Absent : Presence::Unknown;
}

// Moves source to a target that must be free: 0, or EEXIST when it is not.
int MoveToFree(const std::string& source, const std::string& target) {
  if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
  const int error = errno;
  if (error != EXDEV && error != EINVAL && error != ENOSYS) return error;
  switch (PresenceAt(target)) {
    case Presence::Absent:
      return MoveFile(source, target) ? 0 : EIO;
    case Presence::Present:
      return EEXIST;
    case Presence::Unknown:
      break;
  }
  return EIO;
}

// Where a file is written, or copied across file systems, before it takes
// the target's place: a write cut short never leaves a file at the target,
// and the undo of the target's step removes what is left here.
std::string PartialCopyOf(const std::string& target) { return target + ".orva-partial"; }

// Writes the bytes to a named file beside the target, which then takes the
// target's place, for file systems without unnamed files.
int WriteBesideToFree(const std::string& bytes, const std::string& target) {
  const std::string partial = PartialCopyOf(target);
  ::unlink(partial.c_str());  // left by a run that died while writing it
  const int fd = CreateNew(partial);
  if (fd < 0) return errno;
  bool written = WriteWhole(fd, bytes);
  if (::close(fd) != 0) written = false;
  const int placed = written ? MoveToFree(partial, target) : EIO;
  if (placed != 0) ::unlink(partial.c_str());
  return placed;
}

// Writes a new file at a target that must be free: 0, or EEXIST when it is
// not. The bytes go to an unnamed file of the target's folder, which takes
// the target's name only once whole: a write cut short, by an error or a
// kill, leaves no file behind.
int WriteToFree(const std::string& bytes, const std::string& target) {
  const std::size_t slash = target.find_last_of('/');
  const std::string folder = slash == 0 ? "/" : target.substr(0, slash);
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return WriteBesideToFree(bytes, target);
    return errno;
  }
  int placed = EIO;
  if (WriteWhole(fd, bytes)) {
    // A link never replaces what is at the target. Linked by its descriptor
    // where the process may (CAP_DAC_READ_SEARCH), else through its /proc
    // name, which needs no privilege.
    placed = ::linkat(fd, "", AT_FDCWD, target.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
    if (placed == ENOENT) {
      const std::string self = "/proc/self/fd/" + std::to_string(fd);
      placed = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
    }
  }
  if (::close(fd) != 0 && placed == 0) {
    ::unlink(target.c_str());
    placed = EIO;
  }
  return placed;
}

// Whether the file at path is the one whose identity the step holds.
bool IsPlacedFile(const FileStep& step) {
  if (step.identity.empty()) return true;
  if (step.identity[0] == 'i') return step.identity == FileIdentity(step.path);
  struct stat status {};
  if (::lstat(step.path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  const std::size_t colon = step.identity.find(':');
  if (colon == std::string::npos || step.identity.substr(1, colon - 1) != std::to_string(status.st_size)) return false;
  const std::optional<std::string> bytes = ReadWhole(step.path, static_cast<std::size_t>(status.st_size));
  return bytes && step.identity == BytesIdentity(*bytes);
}

bool Restore(const std::string& aside, const std::string& path) {
  if (auto hook = restoreHook.load(); hook != nullptr && !hook(path)) return false;
  std::error_code error;
  fs::create_directories(fs::path(path).parent_path(), error);  // a rollback may have removed it
  return MoveFile(aside, path);
}

}  // namespace

std::string FileIdentity(const std::string& stagedFile) {
  struct stat status {};
  if (::lstat(stagedFile.c_str(), &status) != 0) return {};
  // A freed inode is soon given to a new file; its time of change is not.
  return "i" + std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino) + ":" +
         std::to_string(status.st_mtim.tv_sec) + "." + std::to_string(status.st_mtim.tv_nsec);
}

std::string BytesIdentity(std::string_view bytes) {
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016zx", std::hash<std::string_view>()(bytes));
  return "b" + std::to_string(bytes.size()) + ":" + hash;
}

bool MoveFile(const std::string& source, const std::string& target) {
  std::error_code error;
  fs::rename(source, target, error);
  if (!error) {
    Moved(source, target);
    return true;
  }
  if (error != std::errc::cross_device_link) return false;
  // A copy cut short never takes the target's place.
  const std::string partial = PartialCopyOf(target);
  if (fs::copy_file(source, partial, fs::copy_options::overwrite_existing, error)) fs::rename(partial, target, error);
  if (error) {
    std::error_code ignored;
    fs::remove(partial, ignored);
    return false;
  }
  fs::remove(source, error);
  Moved(source, target);
  return true;
}

void RemoveEmptyFolders(std::vector<std::string> folders) {
  std::sort(folders.begin(), folders.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (const std::string& folder : folders) ::rmdir(folder.c_str());  // only when empty
}

bool UndoFileStep(const FileStep& step) {
  // A kill during a copy across file systems leaves its partial copy.
  if (step.kind != StepKind::MadeFolder) ::unlink(PartialCopyOf(step.path).c_str());
  switch (step.kind) {
    case StepKind::MadeFolder:
      ::rmdir(step.path.c_str());  // only when empty
      return true;
    case StepKind::Placed:
      switch (PresenceAt(step.aside)) {
        case Presence::Present:
          ::unlink(step.path.c_str());
          return Restore(step.aside, step.path);
        case Presence::Unknown:
          return false;
        case Presence::Absent:
          break;
      }
      // Nothing was kept aside: the target held nothing, or still holds (or
      // holds again) what it held.
      if (!step.existed && IsPlacedFile(step)) ::unlink(step.path.c_str());
      return true;
    case StepKind::Removed:
      switch (PresenceAt(step.aside)) {
        case Presence::Present:
          return Restore(step.aside, step.path);
        case Presence::Unknown:
          return false;
        case Presence::Absent:
          return true;
      }
  }
  return true;
}

void SetRestoreHookForTesting(bool (*hook)(const std::string&)) { restoreHook.store(hook); }

void SetCommitHookForTesting(void (*hook)()) { commitHook.store(hook); }

void SetChangeHookForTesting(void (*hook)(StepKind)) { changeHook.store(hook); }

void SetMoveHookForTesting(void (*hook)(const std::string&, const std::string&)) { moveHook.store(hook); }

std::wstring KeptFileText(const KeptFile& file) {
  return L"Cannot restore " + HostPathToWindows(file.path) + L": its earlier version is kept at " +
         Utf8ToUtf16Units(file.aside) + L".";
}

FileTransaction::FileTransaction(std::string workFolder) : workFolder_(std::move(workFolder)), journal_(workFolder_) {}

std::string FileTransaction::NextAside() { return workFolder_ + "/aside-" + std::to_string(++asideCount_); }

bool FileTransaction::PlanFolder(const std::string& folder, std::vector<FileStep>& steps) {
  if (folder.empty() || knownFolders_.count(folder) != 0) return false;
  const auto planned = std::find_if(steps.begin(), steps.end(), [&](const FileStep& step) {
    return step.kind == StepKind::MadeFolder && step.path == folder;
  });
  if (planned != steps.end()) return true;
  std::error_code error;
  const auto status = fs::status(folder, error);
  if (fs::is_directory(status)) {
    knownFolders_.insert(folder);
    return false;
  }
  if (fs::exists(status)) return false;  // a file in the way: the change fails there
  const std::string parent = fs::path(folder).parent_path().string();
  if (parent != folder) PlanFolder(parent, steps);
  steps.push_back({StepKind::MadeFolder, folder, {}, false, {}});
  return true;
}

bool FileTransaction::MakePlannedFolders(const std::vector<FileStep>& steps) {
  for (const FileStep& step : steps) {
    if (step.kind != StepKind::MadeFolder) continue;
    // On the undo list before the folder is made.
    steps_.push_back(step);
    if (::mkdir(step.path.c_str(), 0777) == 0) {
      madeFolders_.push_back(step.path);
    } else {
      const int problem = errno;
      steps_.pop_back();
      std::error_code error;
      if (problem != EEXIST || !fs::is_directory(step.path, error)) {
        unmadeFolder_ = step.path;
        return false;
      }
    }
    knownFolders_.insert(step.path);
  }
  return true;
}

bool FileTransaction::Journal(StepKind kind, const std::vector<Placement>& targets, std::vector<FileStep>& planned) {
  std::vector<FileStep> folders;
  std::vector<FileStep> changes;
  changes.reserve(targets.size());
  for (const auto& [target, identity] : targets) {
    FileStep step{kind, target, NextAside(), false, identity};
    if (kind == StepKind::Placed) {
      const std::size_t slash = target.find_last_of('/');
      const std::string_view folder = std::string_view(target).substr(0, slash);
      // Nothing is in a folder this run is about to make: no look needed.
      const bool newFolder = slash != std::string::npos && knownFolders_.count(folder) == 0 &&
                             PlanFolder(std::string(folder), folders);
      // A target that cannot be looked at is journaled as holding a file.
      step.existed = !newFolder && PresenceAt(target) != Presence::Absent;
    }
    changes.push_back(std::move(step));
  }
  folders.insert(folders.end(), changes.begin(), changes.end());
  if (!journal_.Write(folders) || !MakePlannedFolders(folders)) return false;
  planned = std::move(changes);
  return true;
}

bool FileTransaction::ExpectPlacements(const std::vector<Placement>& placements) {
  expected_.clear();
  nextExpected_ = 0;
  return Journal(StepKind::Placed, placements, expected_);
}

bool FileTransaction::ExpectRemovals(const std::vector<std::string>& targets) {
  expected_.clear();
  nextExpected_ = 0;
  std::vector<Placement> removals;
  removals.reserve(targets.size());
  for (const std::string& target : targets) removals.push_back({target, {}});
  return Journal(StepKind::Removed, removals, expected_);
}

const FileStep* FileTransaction::TakeExpected(StepKind kind, const std::string& target) {
  if (nextExpected_ >= expected_.size()) return nullptr;
  const FileStep& next = expected_[nextExpected_];
  if (next.kind != kind || next.path != target) return nullptr;
  ++nextExpected_;
  return &next;
}

const FileStep* FileTransaction::JournalOne(StepKind kind, const Placement& change) {
  std::vector<FileStep> planned;
  if (!Journal(kind, {change}, planned)) return nullptr;
  single_ = std::move(planned.front());
  return &single_;
}

template <class Identify, class Put>
bool FileTransaction::PutFile(const std::string& target, Identify&& identify, Put&& put) {
  const FileStep* expected = TakeExpected(StepKind::Placed, target);
  if (expected == nullptr) expected = JournalOne(StepKind::Placed, {target, identify()});
  if (expected == nullptr) return false;
  FileStep step = *expected;
  if (step.existed) {
    std::error_code error;
    const auto status = fs::symlink_status(target, error);
    if (fs::is_directory(status)) return false;
    if (!fs::exists(status)) {
      // Gone since it was journaled: journaled again as a target that held nothing.
      expected = JournalOne(StepKind::Placed, {target, step.identity});
      if (expected == nullptr) return false;
      step = *expected;
    }
  }
  // On the undo list before anything moves, so that the rollback knows of
  // the change however it ends (an exception too). Undone before it is
  // made, or after it failed, the step finds nothing of the run's to take.
  steps_.push_back(step);
  if (step.existed && !MoveFile(target, step.aside)) {
    steps_.pop_back();
    return false;
  }
  int error = put();
  if (error == EEXIST && !step.existed) {
    // Something came to the target after it was journaled: removed as a
    // change of its own, which must be undone after this one.
    steps_.pop_back();
    if (!Remove(target)) return false;
    steps_.push_back(step);
    error = put();
  }
  FileStep& made = steps_.back();
  if (error == 0 && !made.existed) {
    // Nothing went aside; and the steps undone in the run go newest first,
    // so the file there is the run's.
    made.aside.clear();
    made.identity.clear();
  }
  if (error == 0) ChangeMade(StepKind::Placed);
  return error == 0;
}

bool FileTransaction::Place(const std::string& source, const std::string& target) {
  return PutFile(target, [&] { return FileIdentity(source); }, [&] { return MoveToFree(source, target); });
}

bool FileTransaction::Write(const std::string& bytes, const std::string& target) {
  return PutFile(target, [&] { return BytesIdentity(bytes); }, [&] { return WriteToFree(bytes, target); });
}

bool FileTransaction::Remove(const std::string& target) {
  const FileStep* expected = TakeExpected(StepKind::Removed, target);
  // Nothing there is no error; what cannot be looked at is.
  if (const Presence presence = PresenceAt(target); presence != Presence::Present) return presence == Presence::Absent;
  std::error_code error;
  if (fs::is_directory(fs::symlink_status(target, error))) return false;
  if (expected == nullptr) expected = JournalOne(StepKind::Removed, {target, {}});
  if (expected == nullptr) return false;
  // On the undo list before the file moves.
  steps_.push_back(*expected);
  if (!MoveFile(target, steps_.back().aside)) {
    steps_.pop_back();
    return false;
  }
  ChangeMade(StepKind::Removed);
  return true;
}

void FileTransaction::UndoLast() {
  const FileStep& step = steps_.back();
  if (!UndoFileStep(step)) kept_.push_back({step.path, step.aside});
  steps_.pop_back();
}

bool FileTransaction::SetsAside() const {
  return std::any_of(steps_.begin(), steps_.end(), [](const FileStep& step) { return !step.aside.empty(); });
}

void FileTransaction::Commit() {
  if (auto hook = commitHook.load(); hook != nullptr) hook();
  std::error_code error;
  for (const FileStep& step : steps_) {
    if (!step.aside.empty()) fs::remove(step.aside, error);
  }
  steps_.clear();
}

}  // namespace Platform::MsiEngine
