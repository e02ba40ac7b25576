#pragma once

// The process's registry of directory change notifications. Each registered
// directory's change-notification handle is an item; items sit in buckets of
// 63, and each bucket's thread waits on its armed handles plus one wake event
// (the 64 a wait takes). When a handle fires, the thread opens a fresh
// directory on the registering directory's path and hands it to the sink,
// on that thread; the item is not waited on again until it is re-armed.
// The registry opens those from a copy of the directory made when it
// registered (the substitute token it had then included), so the directory
// itself stays its owner's alone.
//
// Items are named by ids: item i of the bucket at position k has the id
// 1 + 63 * k + i; 0 is none. A new item takes the first free place, so ids
// are reused.

#include "platform/threading/event.h"

class notify_sink;
class win32_dir;

// id 0 with handle, directory and sink: a new item (its id; 0 and the handle
// closed when none can be made). id 0 with any of them missing: the handle,
// if any, is closed; 0.
// id given, no handle, directory and sink: the item's directory and sink are
// replaced; the id, or 0 when the item is not in use.
// id given otherwise: one user of the item goes away (the handle given, if
// any, is closed); the item is freed with its last user; 0.
int UpdateNotification(int id, Platform::HANDLE handle, win32_dir* directory, notify_sink* sink);

// Re-arms a fired item; nothing for 0, a free or closed item, or one that is
// armed already.
void ResumeNotificationById(int id);

// The buckets there are and the waiting threads that run, for tests.
struct NotificationCounts {
  int buckets = 0;
  int threads = 0;
};
NotificationCounts GetNotificationCountsForTesting();
