// Shell change reports: registrations, SHChangeNotify, and one inotify
// thread for the folders of all registrations.
#include "platform/shell/shell_notify.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/files/drive_map.h"
#include "platform/linux/shell/shell_items.h"
#include "platform/machine/machine_text.h"

namespace Platform {
namespace {

// IN_CLOSE_WRITE reports a changed file when its writer closes it, not at each write. IN_ONLYDIR
// makes adding the watch fail when the path is not a directory.
constexpr std::uint32_t kWatchMask =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_ATTRIB | IN_ONLYDIR;

struct Registration {
  ShellChangeReceiver* receiver = nullptr;
  std::int32_t events = 0;
  std::uint32_t message = 0;
  ItemIdList folder;
  bool recursive = false;
  // Stays -1 without a watch. Registrations of one directory hold the same number, since inotify
  // returns one watch descriptor per directory.
  int watch = -1;
};

struct Registry {
  // Recursive because Deliver calls receivers while holding it, and a receiver may call
  // SHChangeNotify on the same thread.
  std::recursive_mutex lock;
  std::map<std::uint32_t, Registration> registrations;
  // Starts at 1 because SHChangeNotifyRegister returns 0 for failure.
  std::uint32_t nextId = 1;
  int inotify = -1;
  int stop = -1;
  std::thread reader;
};

// Leaked on purpose: reports may come while static objects are destroyed.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

ItemIdList ParentOf(const ItemIdList& list) { return ILPrefix(list, ILFindLastID(list)); }

// Compares the folder's bytes without its terminator, so a 7-byte folder list needs 5 equal bytes.
// The size prefixes keep a match on an item boundary. An empty folder list compares nothing and so
// matches any list, which lets a recursive desktop registration see everything.
bool StartsWith(const ItemIdList& list, const ItemIdList& folder) {
  const std::uint32_t size = ILGetSize(folder);
  return size >= 2 && list.size() >= size - 2 && std::equal(folder.begin(), folder.begin() + (size - 2), list.begin());
}

// Without the recursive flag only the folder itself and its direct children count.
bool Concerns(const Registration& r, const ItemIdList& list) {
  if (list.empty() || ILGetSize(list) == 0) return false;
  if (ILIsEqual(list, r.folder) || ILIsEqual(ParentOf(list), r.folder)) return true;
  return r.recursive && StartsWith(list, r.folder);
}

void Deliver(Registry& registry, std::int32_t event, const ItemIdList& first, const ItemIdList* second) {
  // Held during the receiver calls, so a deregistration on another thread waits until the running
  // delivery is over.
  std::lock_guard held(registry.lock);
  const ItemIdList none = ILEmpty();
  for (const auto& [id, r] : registry.registrations) {
    if ((r.events & event) == 0) continue;
    if (Concerns(r, first) || (second != nullptr && Concerns(r, *second))) {
      r.receiver->OnShellChange(r.message, event, first, second != nullptr ? *second : none);
    }
  }
}

// A rename arrives as a moved-from and a moved-to record, reported as a deletion and a creation.
// Masks that match nothing give 0, and Read skips them.
std::int32_t EventOf(std::uint32_t mask) {
  const bool folder = (mask & IN_ISDIR) != 0;
  if (mask & (IN_CREATE | IN_MOVED_TO)) return folder ? Win32::SHCNE_MKDIR : Win32::SHCNE_CREATE;
  if (mask & (IN_DELETE | IN_MOVED_FROM)) return folder ? Win32::SHCNE_RMDIR : Win32::SHCNE_DELETE;
  if (mask & (IN_CLOSE_WRITE | IN_ATTRIB)) return Win32::SHCNE_UPDATEITEM;
  return 0;
}

// The thread keeps its own descriptors: a later thread gets fresh ones.
void Read(Registry* registry, int inotify, int stop) {
  alignas(inotify_event) char buffer[8192];
  while (true) {
    pollfd fds[2] = {{inotify, POLLIN, 0}, {stop, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents != 0) return;
    const ssize_t length = ::read(inotify, buffer, sizeof buffer);
    // A failed read gives -1, which ends this loop at once. Records vary in length, so the
    // position moves on before any continue can skip one.
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= length;) {
      const auto* change = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + change->len);
      const std::int32_t event = EventOf(change->mask);
      // Records without a name concern the watched folder itself, not an entry in it.
      if (event == 0 || change->len == 0) continue;
      const std::wstring name = Utf8ToUtf16Units(change->name);
      const auto kind = (change->mask & IN_ISDIR) ? ShellItems::Kind::Folder : ShellItems::Kind::File;
      std::vector<ItemIdList> items;
      {
        // The lists are built under the lock and delivered after it is released, so they do not
        // depend on registrations that may go meanwhile.
        std::lock_guard held(registry->lock);
        for (const auto& [id, r] : registry->registrations) {
          if (r.watch == change->wd) items.push_back(ILCombine(r.folder, ShellItems::MakeItem(kind, name)));
        }
      }
      // Registrations of one folder share the watch: one report each item.
      for (std::size_t i = 0; i < items.size(); ++i) {
        // Two registrations of one folder produce two equal lists. Deliver already visits all
        // registrations, so passing on both would call each receiver twice.
        bool seen = false;
        for (std::size_t j = 0; j < i && !seen; ++j) seen = ILIsEqual(items[i], items[j]);
        if (!seen) Deliver(*registry, event, items[i], nullptr);
      }
    }
  }
}

// Watches the registration's folder; no watch for folders outside the file
// system or when the host refuses one.
void Watch(Registry& registry, Registration& r) {
  // The caller holds the lock. The first folder that has a host path starts the thread; on failure
  // the registration stays and still gets SHChangeNotify reports.
  std::wstring path;
  std::string host;
  if (!SHGetPathFromIDListW(r.folder, path) || !WindowsPathToHost(path, host)) return;
  if (registry.inotify < 0) {
    registry.inotify = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    registry.stop = ::eventfd(0, EFD_CLOEXEC);
    if (registry.inotify < 0 || registry.stop < 0) {
      if (registry.inotify >= 0) ::close(registry.inotify);
      if (registry.stop >= 0) ::close(registry.stop);
      // Back to -1, so the next registration tries again.
      registry.inotify = registry.stop = -1;
      return;
    }
    registry.reader = std::thread(Read, &registry, registry.inotify, registry.stop);
  }
  r.watch = ::inotify_add_watch(registry.inotify, host.c_str(), kWatchMask);
}

}  // namespace

std::uint32_t SHChangeNotifyRegister(ShellChangeReceiver* receiver, std::int32_t /*sources*/, std::int32_t events,
                                     std::uint32_t message, const ItemIdList& folder, bool recursive) {
  if (receiver == nullptr || ILGetSize(folder) == 0) return 0;
  Registry& registry = TheRegistry();
  std::lock_guard held(registry.lock);
  const std::uint32_t id = registry.nextId++;
  Registration& r = registry.registrations[id];
  r = {receiver, events, message, ItemIdList(folder.begin(), folder.begin() + ILGetSize(folder)), recursive, -1};
  // The lock is held until the watch number is stored. The reader takes the same lock before
  // matching, so a change that comes right after the watch is added still finds its registration.
  Watch(registry, r);
  return id;
}

bool SHChangeNotifyDeregister(std::uint32_t id) {
  Registry& registry = TheRegistry();
  std::thread ending;
  int inotify = -1, stop = -1;
  {
    std::lock_guard held(registry.lock);
    auto found = registry.registrations.find(id);
    if (found == registry.registrations.end()) return false;
    const int watch = found->second.watch;
    registry.registrations.erase(found);
    bool shared = false;
    // The inotify watch may go only when no other registration uses its number.
    for (const auto& [other, r] : registry.registrations) shared = shared || r.watch == watch;
    if (watch >= 0 && !shared) ::inotify_rm_watch(registry.inotify, watch);
    if (registry.registrations.empty() && registry.inotify >= 0) {
      // The last registration ends the watch thread.
      ending = std::move(registry.reader);
      // Leaving -1 behind makes the next registration create new descriptors and a new thread.
      inotify = std::exchange(registry.inotify, -1);
      stop = std::exchange(registry.stop, -1);
    }
  }
  if (stop < 0) return true;
  const std::uint64_t one = 1;
  const bool told = ::write(stop, &one, sizeof one) == sizeof one;
  if (ending.joinable()) {
    // A thread cannot join itself, and without the stop signal a join would wait forever.
    if (!told || ending.get_id() == std::this_thread::get_id()) {
      ending.detach();
      return true;  // its descriptors stay open with it
    }
    // Joined outside the lock, because the reader may need that lock before it can see the stop
    // signal. The descriptors are closed only after it has ended.
    ending.join();
  }
  ::close(inotify);
  ::close(stop);
  return true;
}

// Runs the receivers on the calling thread and returns when they are done.
void SHChangeNotify(std::int32_t event, const ItemIdList& first, const ItemIdList* second) {
  Deliver(TheRegistry(), event, first, second);
}

}  // namespace Platform
