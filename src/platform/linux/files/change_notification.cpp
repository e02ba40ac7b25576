/*
 * Turns host inotify events into a waitable handle that is signalled when a folder, or the tree
 * below it, changes. The opening call builds the object, lets WatchTree add the watches and only
 * then starts a thread, which from there on owns the folder map. That thread reads events, drops
 * those the filter does not ask for and counts the rest in a change counter under WaitLock.
 * Waiting records the count that was seen, and FindNextChangeNotification re-arms from that
 * record, so a change between the two is kept.
 */
#include "platform/files/change_notification.h"

#include <dirent.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/linux/threading/event_object.h"
#include "platform/linux/files/file_host.h"
#include "platform/linux/files/file_share.h"
#include "platform/files/drive_map.h"
#include "platform/files/file_handle.h"

namespace Platform {
namespace {

// Bits outside this set are dropped from a filter, and a filter with none of them is refused.
constexpr std::uint32_t kKnownKinds =
    Win32::FILE_NOTIFY_CHANGE_FILE_NAME | Win32::FILE_NOTIFY_CHANGE_DIR_NAME | Win32::FILE_NOTIFY_CHANGE_ATTRIBUTES |
    Win32::FILE_NOTIFY_CHANGE_SIZE | Win32::FILE_NOTIFY_CHANGE_LAST_WRITE | Win32::FILE_NOTIFY_CHANGE_LAST_ACCESS |
    Win32::FILE_NOTIFY_CHANGE_CREATION | Win32::FILE_NOTIFY_CHANGE_SECURITY;
constexpr std::uint32_t kNameEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
// Times and security show on the host as attribute changes.
constexpr std::uint32_t kAttributeKinds = Win32::FILE_NOTIFY_CHANGE_ATTRIBUTES | Win32::FILE_NOTIFY_CHANGE_SECURITY |
                                          Win32::FILE_NOTIFY_CHANGE_LAST_WRITE |
                                          Win32::FILE_NOTIFY_CHANGE_LAST_ACCESS;
constexpr std::uint32_t kWriteKinds = Win32::FILE_NOTIFY_CHANGE_SIZE | Win32::FILE_NOTIFY_CHANGE_LAST_WRITE;

// Owns both descriptors once constructed. The thread works on a plain this pointer, so the
// destructor has to join it before the descriptors are closed and the members go away.
class ChangeNotificationObject final : public Detail::KernelObject {
 public:
  ChangeNotificationObject(int inotify, int stop, std::uint32_t filter, bool subtree)
      : inotify_(inotify), stop_(stop), filter_(filter), subtree_(subtree) {}

  ~ChangeNotificationObject() override {
    // The thread is not joinable when WatchTree or Start failed; there is then nothing to stop.
    if (thread_.joinable()) {
      const std::uint64_t one = 1;
      // The write makes the eventfd readable, which ends the endless poll in Run; without it the
      // join would not return.
      [[maybe_unused]] const ssize_t written = ::write(stop_, &one, sizeof one);
      thread_.join();
    }
    ::close(inotify_);
    ::close(stop_);
  }

  // Under WaitLock: signalled from a change until re-armed after it was seen.
  bool IsSignalled() const noexcept override { return changes_ != armedAt_; }
  // Acquire leaves the object signalled; only Rearm can clear it. With changes_ 3, Acquire sets
  // seenAt_ to 3. If a fourth change comes before Rearm, armedAt_ becomes 3 while changes_ is 4,
  // so the object stays signalled and the change is not lost.
  void Acquire() noexcept override { seenAt_ = changes_; }
  void Rearm() noexcept { armedAt_ = seenAt_; }

  // Watches the folder (and, for a subtree, the folders below it); false
  // with errno set when the folder itself cannot be watched.
  bool WatchTree(const std::string& root) {
    // A work list takes the place of recursion, so deep trees do not use up the stack.
    std::vector<std::string> pending{root};
    bool first = true;
    while (!pending.empty()) {
      const std::string folder = std::move(pending.back());
      pending.pop_back();
      // The starting folder may be reached through a symbolic link. Deeper ones may not, which
      // also covers a folder swapped for a link after SubFolders looked at it.
      const int wd = ::inotify_add_watch(inotify_, folder.c_str(), Mask() | (first ? 0 : IN_DONT_FOLLOW));
      if (wd < 0) {
        if (first) return false;
        continue;  // gone meanwhile, or not a folder after all
      }
      if (first) rootWatch_ = wd;
      first = false;
      folders_[wd] = folder;
      // List only after the watch is in place: a folder made meanwhile is then found by the
      // listing, reported as an event, or both. Being found twice is harmless, as inotify returns
      // the same descriptor for the same folder.
      if (subtree_) SubFolders(folder, pending);
    }
    return true;
  }

  void Start() { thread_ = std::thread([this] { Run(); }); }

 private:
  // Wider than the filter, because new folders must be noticed in a subtree even when names were
  // not asked for; Relevant narrows it later. IN_ACCESS is added only on request, since plain
  // reads raise it. IN_ONLYDIR makes the watch fail on anything but a folder.
  std::uint32_t Mask() const noexcept {
    std::uint32_t mask = kNameEvents | IN_ATTRIB | IN_MODIFY | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
    if (filter_ & Win32::FILE_NOTIFY_CHANGE_LAST_ACCESS) mask |= IN_ACCESS;
    return mask;
  }

  static void SubFolders(const std::string& folder, std::vector<std::string>& out) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
      if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
      const std::string path = folder == "/" ? "/" + std::string(entry->d_name) : folder + "/" + entry->d_name;
      struct stat st;
      // lstat keeps links to folders out, so a link that points upwards cannot make the walk
      // endless.
      if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) out.push_back(path);
    }
    ::closedir(dir);
  }

  // Stops at the first entry other than "." and ".."; a folder that cannot be opened counts as
  // empty.
  static bool HasEntries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return false;
    const dirent* entry = nullptr;
    do {
      entry = ::readdir(dir);
    } while (entry != nullptr && (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0));
    ::closedir(dir);
    return entry != nullptr;
  }

  // IN_ISDIR decides which name bit applies: with only FILE_NOTIFY_CHANGE_DIR_NAME set, making a
  // folder counts and making a file does not. A queue overflow counts under every filter, because
  // the lost events may have matched.
  bool Relevant(const inotify_event& event) const noexcept {
    const bool folder = (event.mask & IN_ISDIR) != 0;
    const std::uint32_t nameKind = folder ? Win32::FILE_NOTIFY_CHANGE_DIR_NAME : Win32::FILE_NOTIFY_CHANGE_FILE_NAME;
    return ((event.mask & kNameEvents) && (filter_ & nameKind)) ||
           ((event.mask & IN_CREATE) && (filter_ & Win32::FILE_NOTIFY_CHANGE_CREATION)) ||
           ((event.mask & IN_ATTRIB) && (filter_ & kAttributeKinds)) ||
           ((event.mask & IN_MODIFY) && (filter_ & kWriteKinds)) ||
           ((event.mask & IN_ACCESS) && (filter_ & Win32::FILE_NOTIFY_CHANGE_LAST_ACCESS)) ||
           ((event.mask & (IN_DELETE_SELF | IN_MOVE_SELF)) && event.wd == rootWatch_) ||
           (event.mask & IN_Q_OVERFLOW);
  }

  void Changed() {
    std::lock_guard lock(Detail::WaitLock());
    ++changes_;
    WakeWaiters();
  }

  void Handle(const inotify_event& event) {
    // The kernel has dropped this watch, so its descriptor must no longer lead to a path.
    if (event.mask & IN_IGNORED) {
      folders_.erase(event.wd);
      return;
    }
    bool changed = Relevant(event);
    const auto folder = folders_.find(event.wd);
    if (subtree_ && (event.mask & IN_ISDIR) && (event.mask & (IN_CREATE | IN_MOVED_TO)) && event.len > 0 &&
        folder != folders_.end()) {
      const std::string made = folder->second + "/" + event.name;
      WatchTree(made);
      // What was put into it before its watch began is not reported by the host.
      if ((filter_ & (Win32::FILE_NOTIFY_CHANGE_FILE_NAME | Win32::FILE_NOTIFY_CHANGE_DIR_NAME)) && HasEntries(made)) {
        // With only file names asked for, the new folder itself is not relevant, but a file
        // already inside it may be.
        changed = true;
      }
    }
    if (changed) Changed();
  }

  void Run() {
    // The buffer is read as inotify_event, hence the alignment. One event needs at most 16 + 256
    // bytes, so a read can always take at least one.
    alignas(inotify_event) char buffer[8192];
    pollfd fds[2] = {{inotify_, POLLIN, 0}, {stop_, POLLIN, 0}};
    for (;;) {
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      // Stop wins over pending events, which are discarded.
      if (fds[1].revents != 0) return;
      const ssize_t length = ::read(inotify_, buffer, sizeof buffer);
      // The descriptor does not block, so an empty queue returns here and the loop goes back to
      // poll.
      if (length <= 0) continue;
      for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        Handle(*event);
        // Events vary in length, and len includes the padding after the name: "a.txt" is padded to
        // 16 bytes, so the next event starts 32 bytes on.
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }

  const int inotify_;
  const int stop_;
  const std::uint32_t filter_;
  const bool subtree_;
  int rootWatch_ = -1;
  std::unordered_map<int, std::string> folders_;  // the watching thread's own after Start
  std::thread thread_;
  // Under WaitLock.
  std::uint64_t changes_ = 0;
  std::uint64_t seenAt_ = 0;
  std::uint64_t armedAt_ = 0;
};

// From inotify, ENOSPC means that the watch limit is reached, not that a disk is full, so it is
// reported with the other exhausted resources.
void SetWatchError(int error) {
  SetLastError(error == ENOSPC || error == EMFILE || error == ENFILE || error == ENOMEM
                   ? Win32::ERROR_NOT_ENOUGH_MEMORY
                   : Detail::Win32FromErrno(error));
}

}  // namespace

HANDLE FindFirstChangeNotificationW(const wchar_t* path, bool watchSubtree, std::uint32_t filter) {
  if (path == nullptr || (filter & kKnownKinds) == 0) {
    SetLastError(Win32::ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::string host;
  struct stat st;
  if (!Detail::ExistingHostEntry(path, true, host, st)) return nullptr;
  if (!S_ISDIR(st.st_mode)) {
    SetLastError(Win32::ERROR_DIRECTORY);
    return nullptr;
  }
  const int inotify = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (inotify < 0) {
    SetWatchError(errno);
    return nullptr;
  }
  const int stop = ::eventfd(0, EFD_CLOEXEC);
  if (stop < 0) {
    SetWatchError(errno);
    ::close(inotify);
    return nullptr;
  }
  std::shared_ptr<ChangeNotificationObject> watch;
  try {
    // Until this succeeds the descriptors belong to this function and are closed by hand;
    // afterwards the object closes them on every path.
    watch = std::make_shared<ChangeNotificationObject>(inotify, stop, filter & kKnownKinds, watchSubtree);
  } catch (const std::bad_alloc&) {
    ::close(inotify);
    ::close(stop);
    SetLastError(Win32::ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  try {
    if (!watch->WatchTree(host)) {
      // errno has to be read before the return destroys the object, whose close calls may change
      // it.
      SetWatchError(errno);
      return nullptr;
    }
    // Starting a thread can throw std::system_error, which the handler below reports as lack of
    // memory too.
    watch->Start();
  } catch (const std::exception&) {
    SetLastError(Win32::ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return Detail::InsertHandle(std::move(watch));
}

// Call after a wait has been satisfied. Without one seenAt_ has not moved, and a signalled object
// stays signalled.
bool FindNextChangeNotification(HANDLE handle) {
  const auto watch = Detail::LookupHandleAs<ChangeNotificationObject>(handle);
  if (!watch) return false;
  std::lock_guard lock(Detail::WaitLock());
  watch->Rearm();
  return true;
}

bool FindCloseChangeNotification(HANDLE handle) {
  // The typed lookup comes first so that a handle it does not return as a change notification is
  // refused and left open.
  if (!Detail::LookupHandleAs<ChangeNotificationObject>(handle)) return false;
  return CloseHandle(handle);
}

}  // namespace Platform
