#include "files/win32/win32_dir_notification.h"

#include "core/fileobj/file_object_dir.h"
#include "files/win32/win32_dir.h"
#include "platform/files/change_notification.h"

#include <array>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr int kItemsPerBucket = 63;

struct Item {
  bool active = false;  // armed and waited on
  Platform::HANDLE handle = nullptr;  // null: free
  bool closed = false;  // the handle is gone while other users remain
  // A copy of the registering directory, made on its owner's thread: the
  // waiting thread opens the fresh directories from it, never touching the
  // directory its owner is using.
  std::unique_ptr<rio_dir> origin;
  notify_sink* sink = nullptr;  // one reference held
  unsigned users = 0;  // the directory objects carrying the item's id
};

struct Bucket {
  std::array<Item, kItemsPerBucket> items;
  int itemCount = 0;
  int activeCount = 0;
  Platform::HANDLE wake = nullptr;  // manual reset
  std::thread thread;
  std::thread::id threadId;
  unsigned generation = 0;  // a thread ends once it no longer matches
};

// Leaked on purpose: waiting threads may outlive static destruction.
struct Registry {
  std::recursive_mutex lock;
  std::vector<std::unique_ptr<Bucket>> buckets;
};

Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

Item* Find(Registry& registry, int id, Bucket** bucket) {
  if (id <= 0) return nullptr;
  const auto position = static_cast<std::size_t>((id - 1) / kItemsPerBucket);
  if (position >= registry.buckets.size()) return nullptr;
  *bucket = registry.buckets[position].get();
  return &(*bucket)->items[static_cast<std::size_t>((id - 1) % kItemsPerBucket)];
}

int IdOf(const Registry& registry, const Bucket& bucket, const Item& item) {
  for (std::size_t k = 0; k < registry.buckets.size(); ++k) {
    if (registry.buckets[k].get() == &bucket) {
      return 1 + kItemsPerBucket * static_cast<int>(k) + static_cast<int>(&item - bucket.items.data());
    }
  }
  return 0;
}

void Wake(Bucket& bucket) {
  if (bucket.wake != nullptr) Platform::SetEvent(bucket.wake);
}

void Deliver(Registry& registry, Bucket& bucket, Item& item, std::unique_lock<std::recursive_mutex>& held) {
  item.active = false;
  --bucket.activeCount;
  notify_sink* sink = item.sink;
  sink->AddRef();
  const int id = IdOf(registry, bucket, item);
  std::unique_ptr<rio_dir> fresh(item.origin->OpenDir(L"."));
  auto* freshWin32 = dynamic_cast<win32_dir*>(fresh.get());
  if (freshWin32 == nullptr) {
    sink->Release();
    return;
  }
  ++item.users;
  freshWin32->SetNotificationId(id);
  held.unlock();
  sink->OnChange(fresh.get());
  sink->Release();
  held.lock();
  // The sink may have taken the item over for the fresh directory; else it
  // goes without touching the item.
  if (freshWin32->NotificationId() == id && item.users > 1) {
    --item.users;
    freshWin32->SetNotificationId(0);
  }
  fresh.reset();
}

void Wait(Bucket* bucket, unsigned generation) {
  Registry& registry = TheRegistry();
  std::unique_lock held(registry.lock);
  while (bucket->generation == generation) {
    Platform::ResetEvent(bucket->wake);
    std::vector<Platform::HANDLE> handles{bucket->wake};
    std::vector<Item*> armed{nullptr};
    for (Item& item : bucket->items) {
      if (!item.active) continue;
      handles.push_back(item.handle);
      armed.push_back(&item);
    }
    held.unlock();
    const std::uint32_t result = Platform::WaitForMultipleObjects(static_cast<std::uint32_t>(handles.size()),
                                                                 handles.data(), false, Platform::Win32::INFINITE);
    held.lock();
    const std::uint32_t index = result - Platform::Win32::WAIT_OBJECT_0;
    if (bucket->generation != generation || index == 0 || index >= armed.size()) continue;
    // The item may have changed while the lock was free.
    Item& item = *armed[index];
    if (item.active && item.handle == handles[index]) Deliver(registry, *bucket, item, held);
  }
}

// A thread waits while the bucket has armed items.
void StartThread(Bucket& bucket) {
  if (bucket.thread.joinable() || bucket.activeCount == 0) return;
  if (bucket.wake == nullptr) bucket.wake = Platform::CreateEvent(true, false);
  if (bucket.wake == nullptr) return;  // tried again at the next change
  try {
    bucket.thread = std::thread(Wait, &bucket, bucket.generation);
    bucket.threadId = bucket.thread.get_id();
  } catch (const std::system_error&) {
  }
}

// Ends the bucket's thread once it has no items.
void StopThread(Bucket& bucket) {
  if (!bucket.thread.joinable()) return;
  ++bucket.generation;
  Wake(bucket);
  if (std::this_thread::get_id() == bucket.threadId) {
    bucket.thread.detach();  // ends when its call returns to the wait loop
    return;
  }
  std::thread ending = std::move(bucket.thread);
  // Joined without the registry's lock, which the thread takes to see its end.
  TheRegistry().lock.unlock();
  ending.join();
  TheRegistry().lock.lock();
}

int Add(Registry& registry, Platform::HANDLE handle, std::unique_ptr<rio_dir> origin, notify_sink* sink) {
  std::size_t position = 0;
  while (position < registry.buckets.size() && registry.buckets[position]->itemCount == kItemsPerBucket) ++position;
  if (position == registry.buckets.size()) {
    auto bucket = std::unique_ptr<Bucket>(new (std::nothrow) Bucket);
    if (!bucket) {
      Platform::FindCloseChangeNotification(handle);
      return 0;
    }
    registry.buckets.push_back(std::move(bucket));
  }
  Bucket& bucket = *registry.buckets[position];
  std::size_t index = 0;
  while (bucket.items[index].handle != nullptr) ++index;
  sink->AddRef();
  bucket.items[index] = Item{true, handle, false, std::move(origin), sink, 1};
  ++bucket.itemCount;
  ++bucket.activeCount;
  StartThread(bucket);
  Wake(bucket);
  return 1 + kItemsPerBucket * static_cast<int>(position) + static_cast<int>(index);
}

void Remove(Bucket& bucket, Item& item) {
  if (item.handle == nullptr) return;
  if (item.active) {
    item.active = false;
    --bucket.activeCount;
  }
  if (!item.closed) Platform::FindCloseChangeNotification(item.handle);
  item.closed = true;
  item.origin.reset();
  if (--item.users > 0) {
    Wake(bucket);
    return;
  }
  item.sink->Release();
  item = Item{};
  if (--bucket.itemCount == 0) {
    StopThread(bucket);
  } else {
    Wake(bucket);
  }
}

}  // namespace

int UpdateNotification(int id, Platform::HANDLE handle, win32_dir* directory, notify_sink* sink) {
  Registry& registry = TheRegistry();
  std::lock_guard held(registry.lock);
  std::unique_ptr<rio_dir> origin;
  if (directory != nullptr && sink != nullptr) origin.reset(directory->OpenDir(L"."));
  if (id == 0) {
    if (handle != nullptr && origin) return Add(registry, handle, std::move(origin), sink);
    if (handle != nullptr) Platform::FindCloseChangeNotification(handle);
    return 0;
  }
  Bucket* bucket = nullptr;
  Item* item = Find(registry, id, &bucket);
  if (item != nullptr && handle == nullptr && directory != nullptr && sink != nullptr) {
    if (item->handle == nullptr || !origin) return 0;
    sink->AddRef();
    item->sink->Release();
    item->sink = sink;
    if (!item->closed) item->origin = std::move(origin);
    return id;
  }
  if (handle != nullptr) Platform::FindCloseChangeNotification(handle);
  if (item != nullptr) Remove(*bucket, *item);
  return 0;
}

void ResumeNotificationById(int id) {
  Registry& registry = TheRegistry();
  std::lock_guard held(registry.lock);
  Bucket* bucket = nullptr;
  Item* item = Find(registry, id, &bucket);
  if (item == nullptr || item->handle == nullptr || item->closed || item->active) return;
  item->active = true;
  ++bucket->activeCount;
  Platform::FindNextChangeNotification(item->handle);
  StartThread(*bucket);
  Wake(*bucket);
}

NotificationCounts GetNotificationCountsForTesting() {
  Registry& registry = TheRegistry();
  std::lock_guard held(registry.lock);
  NotificationCounts counts;
  for (const auto& bucket : registry.buckets) {
    ++counts.buckets;
    if (bucket->thread.joinable()) ++counts.threads;
  }
  return counts;
}
