/*
 * Turns the shell's change reports into sink calls, handing over a fresh directory on the folder
 * that changed. Register finds or makes the sink's node and starts the proxy thread when none
 * runs. Reports then pass through the proxy's queue to Handle, which files the folder in the node,
 * and DeliverPending calls the sink. Nodes and proxy live in one State under one lock, which is
 * released for registration, sink calls and stopping the thread. Registrations and running
 * deliveries count as uses of a node; when the last use of the last node ends, the proxy goes too.
 */
#include "files/notify/shell_notification.h"

#include "core/fileobj/file_object_errors.h"
#include "files/win32/win32_shell_dir.h"
#include "platform/shell/shell_notify.h"

#include <condition_variable>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace ShellNotification {

// An entry starts undelivered, is marked just before its sink call, and stays listed until Resume
// erases it.
struct Entry {
  Platform::ItemIdList folder;
  bool delivered = false;
};

struct Node {
  std::uint32_t messageId = 0;
  notify_sink* sink = nullptr;  // one reference held
  std::list<Entry> pending;
  // Registrations sharing the node plus deliveries in progress; EndUse frees the node at 0.
  std::int32_t users = 0;
};

namespace {

namespace Win32 = Platform::Win32;

// Ids start well above 0, which MessageId returns for no node.
constexpr std::uint32_t kFirstMessageId = 1024;

struct Report {
  std::uint32_t message;
  std::int32_t event;
  Platform::ItemIdList first;
};

// Stands for the hidden window: reports queue up and its thread handles
// them in order.
class Proxy : public Platform::ShellChangeReceiver {
 public:
  // The thread keeps the proxy alive until it ends, also when it stopped
  // itself from a delivery.
  static std::shared_ptr<Proxy> Start() {
    auto proxy = std::make_shared<Proxy>();
    proxy->thread_ = std::thread([self = proxy] { self->Run(); });
    return proxy;
  }
  void OnShellChange(std::uint32_t message, std::int32_t event, const Platform::ItemIdList& first,
                     const Platform::ItemIdList&) override {
    std::lock_guard held(lock_);
    reports_.push_back({message, event, first});
    ready_.notify_one();
  }
  // Ends the thread (detached when it is the caller).
  void Stop() {
    {
      std::lock_guard held(lock_);
      stopping_ = true;
      ready_.notify_one();
    }
    // A thread cannot join itself. When a delivery on the proxy thread ends the last use, the
    // thread is detached and leaves Run at its next check of stopping_.
    if (thread_.get_id() == std::this_thread::get_id()) {
      thread_.detach();
    } else {
      thread_.join();
    }
  }

 private:
  void Run();

  std::mutex lock_;
  std::condition_variable ready_;
  std::deque<Report> reports_;
  bool stopping_ = false;
  std::thread thread_;
};

struct State {
  std::recursive_mutex lock;
  std::list<Node*> nodes;  // by message id
  // Not lowered when nodes go, so it is only an upper bound for a quick test in Handle.
  std::uint32_t highestId = 0;
  std::shared_ptr<Proxy> proxy;
  bool dispatching = false;
};

// Leaked on purpose: the proxy thread may outlive static destruction.
State& TheState() {
  static State* state = new State;
  return *state;
}

Platform::ItemIdList Terminated(const Platform::ItemIdList& list) {
  const std::uint32_t size = Platform::ILGetSize(list);
  return size == 0 ? Platform::ILEmpty() : Platform::ItemIdList(list.begin(), list.begin() + size);
}

// The folder an event concerns: the item's parent, or the item itself.
bool FolderOf(std::int32_t event, const Platform::ItemIdList& first, Platform::ItemIdList& folder) {
  switch (event) {
    case Win32::SHCNE_RENAMEITEM:
    case Win32::SHCNE_CREATE:
    case Win32::SHCNE_MKDIR:
    case Win32::SHCNE_RMDIR:
    case Win32::SHCNE_DRIVEADD:
    case Win32::SHCNE_UPDATEITEM:
    case Win32::SHCNE_DRIVEADDGUI:
    case Win32::SHCNE_RENAMEFOLDER:
      // These events change the listing of the parent, so the last id is cut off: a file created
      // as A\B\file gives the folder A\B.
      folder = Platform::ILPrefix(first, Platform::ILFindLastID(first));
      return true;
    case Win32::SHCNE_DELETE:
    case Win32::SHCNE_MEDIAINSERTED:
    case Win32::SHCNE_MEDIAREMOVED:
    case Win32::SHCNE_DRIVEREMOVED:
    case Win32::SHCNE_UPDATEDIR:
      folder = Terminated(first);
      return true;
    // Registration asks for SHCNE_ALLEVENTS, so other events do arrive; Handle drops them.
    default:
      return false;
  }
}

// Ends one use of the node; the last use frees it, and the last node stops
// the proxy (returned, to be stopped without the lock).
std::shared_ptr<Proxy> EndUse(State& state, Node* node) {
  if (--node->users > 0) return nullptr;
  state.nodes.remove(node);
  node->sink->Release();
  delete node;
  if (!state.nodes.empty()) return nullptr;
  // The move leaves state.proxy null, so the next Register starts a new thread.
  return std::move(state.proxy);
}

// Call this without the state lock: Stop may join the thread while that thread waits in Handle for
// the same lock.
void Finish(std::shared_ptr<Proxy> proxy) {
  if (proxy) proxy->Stop();
}

// Calls the sinks for every entry not yet delivered, with the lock held on
// entry and on return.
void DeliverPending(State& state, std::unique_lock<std::recursive_mutex>& held) {
  while (true) {
    Node* node = nullptr;
    Entry* entry = nullptr;
    // The search starts over after each delivery, because nodes and entries can come and go while
    // the lock is released.
    for (Node* candidate : state.nodes) {
      for (Entry& queued : candidate->pending) {
        if (!queued.delivered) {
          node = candidate;
          entry = &queued;
          break;
        }
      }
      if (entry != nullptr) break;
    }
    if (entry == nullptr) return;
    entry->delivered = true;
    // This use keeps the node and its sink alive while the lock is released, even if every
    // registration is withdrawn meanwhile.
    ++node->users;
    // Copied because Resume may erase the entry as soon as the lock is released.
    const Platform::ItemIdList folder = entry->folder;
    held.unlock();
    std::shared_ptr<Platform::ShellFolder> bound;
    const std::shared_ptr<Platform::ShellFolder> desktop = Platform::SHGetDesktopFolder();
    // A size of 2 is the terminator alone, which means the desktop itself, so there is nothing to
    // bind to.
    if (Platform::ILGetSize(folder) == 2) {
      bound = desktop;
    } else if (desktop && Platform::Failed(desktop->BindToObject(folder, bound))) {
      bound.reset();
    }
    std::shared_ptr<Proxy> ending;
    if (!bound) {
      held.lock();
      ending = EndUse(state, node);
    } else {
      // The temporary directory carries the node use and ends it.
      auto temporary = std::make_unique<win32_shell_dir>(bound, folder, node);
      held.lock();
      state.dispatching = true;
      held.unlock();
      node->sink->OnChange(temporary.get());
      held.lock();
      state.dispatching = false;
      held.unlock();
      // The node may be freed here, so neither node nor entry is touched afterwards.
      temporary.reset();
      held.lock();
    }
    if (ending) {
      held.unlock();
      Finish(std::move(ending));
      held.lock();
    }
  }
}

void Handle(const Report& report) {
  State& state = TheState();
  std::unique_lock held(state.lock);
  if (report.message < kFirstMessageId || report.message > state.highestId) return;
  Node* node = nullptr;
  for (Node* candidate : state.nodes) {
    // The list is sorted by id, so the search can stop early: with nodes 1024 and 1026, a report
    // for 1025 stops at 1026 and finds none.
    if (candidate->messageId >= report.message) {
      if (candidate->messageId == report.message) node = candidate;
      break;
    }
  }
  Platform::ItemIdList folder;
  if (node == nullptr || !FolderOf(report.event, report.first, folder)) return;
  // Three files created in one folder thus make one entry and one sink call, unless the sink
  // resumes in between.
  for (const Entry& entry : node->pending) {
    if (Platform::ILIsEqual(entry.folder, folder)) return;  // absorbed
  }
  node->pending.push_back({folder, false});
  if (state.dispatching) return;
  DeliverPending(state, held);
}

void Proxy::Run() {
  while (true) {
    Report report;
    {
      std::unique_lock held(lock_);
      ready_.wait(held, [this] { return stopping_ || !reports_.empty(); });
      // Tested before the queue, so reports still waiting at a stop are dropped.
      if (stopping_) return;
      report = std::move(reports_.front());
      reports_.pop_front();
    }
    // Runs without lock_, so the shell can queue more reports meanwhile and a Stop from inside a
    // delivery can take it.
    Handle(report);
  }
}

Node* FindOrMakeNode(State& state, notify_sink* sink) {
  for (Node* node : state.nodes) {
    if (node->sink == sink) return node;
  }
  auto* node = new (std::nothrow) Node;
  if (node == nullptr) return nullptr;
  std::uint32_t id = kFirstMessageId;
  auto at = state.nodes.begin();
  // Walks to the first gap: with 1024, 1025 and 1027 taken, the new node gets 1026 and goes in
  // before 1027, which keeps the list sorted.
  while (at != state.nodes.end() && (*at)->messageId == id) {
    ++id;
    ++at;
  }
  node->messageId = id;
  state.highestId = std::max(state.highestId, id);
  sink->AddRef();
  node->sink = sink;
  state.nodes.insert(at, node);
  return node;
}

}  // namespace

Common::Error Register(const Platform::ItemIdList& folder, notify_sink* sink, Node*& node, std::uint32_t& id) {
  State& state = TheState();
  std::shared_ptr<Proxy> proxy;
  {
    std::lock_guard held(state.lock);
    if (!state.proxy) {
      try {
        state.proxy = Proxy::Start();
      } catch (const std::exception&) {
        return FileError::Make(COMMON_ERROR_LOCATION, FileError::kOpenFailed);
      }
    }
    node = FindOrMakeNode(state, sink);
    if (node == nullptr) return FileError::Make(COMMON_ERROR_LOCATION, FileError::kNotEnoughMemory);
    // Counted before the lock is released, so another directory's Unregister cannot free the node
    // during the shell call.
    ++node->users;
    proxy = state.proxy;
  }
  id = Platform::SHChangeNotifyRegister(proxy.get(),
                                        Win32::SHCNRF_InterruptLevel | Win32::SHCNRF_ShellLevel |
                                            Win32::SHCNRF_NewDelivery,
                                        Win32::SHCNE_ALLEVENTS, MessageId(node), folder, false);
  if (id != 0) return {};
  // Gives back the use counted above; id 0 means there is no registration to withdraw.
  Unregister(0, node);
  node = nullptr;
  return FileError::Make(COMMON_ERROR_LOCATION, FileError::kOpenFailed);
}

void Unregister(std::uint32_t id, Node* node) {
  // Withdrawn first: no report reaches a proxy that is gone.
  if (id != 0) Platform::SHChangeNotifyDeregister(id);
  if (node == nullptr) return;
  State& state = TheState();
  std::shared_ptr<Proxy> ending;
  {
    std::lock_guard held(state.lock);
    ending = EndUse(state, node);
  }
  Finish(std::move(ending));
}

bool Serves(const Node* node, const notify_sink* sink) {
  std::lock_guard held(TheState().lock);
  return node != nullptr && node->sink == sink;
}

void Resume(Node* node, const Platform::ItemIdList& folder) {
  if (node == nullptr) return;
  std::lock_guard held(TheState().lock);
  for (auto entry = node->pending.begin(); entry != node->pending.end(); ++entry) {
    if (Platform::ILIsEqual(entry->folder, folder)) {
      // An entry still waiting for delivery stays, so its sink call is not lost.
      if (entry->delivered) node->pending.erase(entry);
      return;
    }
  }
}

std::uint32_t MessageId(const Node* node) {
  std::lock_guard held(TheState().lock);
  return node != nullptr ? node->messageId : 0;
}

bool IsProxyRunningForTesting() {
  std::lock_guard held(TheState().lock);
  // EndUse clears the pointer before the thread is stopped, so this can be false while the thread
  // is still finishing.
  return TheState().proxy != nullptr;
}

}  // namespace ShellNotification

void win32_shell_dir::EnableNotification(notify_sink* sink) {
  if (notifyNode_ != nullptr && ShellNotification::Serves(notifyNode_, sink)) {
    TakeLastError();
    return;
  }
  // Both members are cleared before the old registration ends, so they never point to a freed
  // node; if Register then fails, they stay empty.
  ShellNotification::Unregister(std::exchange(notifyId_, 0), std::exchange(notifyNode_, nullptr));
  if (sink == nullptr) {
    TakeLastError();
    return;
  }
  SetLastError(ShellNotification::Register(idList_, sink, notifyNode_, notifyId_));
}

void win32_shell_dir::ResumeNotification() { ShellNotification::Resume(notifyNode_, idList_); }
