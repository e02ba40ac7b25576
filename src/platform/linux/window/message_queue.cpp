/*
 * Brings messages, timers and paint requests to the thread that owns each window. Posting, setting
 * a timer and invalidating record work in the shared table under its mutex and wake the owner's
 * queue. NextMessage then picks in a fixed order: messages sent by other threads, posted ones,
 * quit, painting, timers. The mutex is released around every call of a window procedure, since
 * procedures call back into these functions.
 */
#include <algorithm>
#include <chrono>

#include "platform/threading/clock.h"
#include "platform/linux/window/window_table.h"
#include "platform/threading/thread.h"
#include "platform/window/message_loop.h"
#include "platform/window/window.h"

namespace Platform {
using namespace WindowSystem;

namespace {

// A test clock does not wake a waiting thread, so a thread with timers looks
// at the clock again this often.
constexpr auto kTimerPoll = std::chrono::milliseconds(5);

// Called with the lock held and returns with it held. Each entry leaves the queue before its
// procedure runs, so a message loop nested in that procedure does not run it again.
void RunSentMessages(ThreadQueue& queue, std::unique_lock<std::mutex>& lock) {
  while (!queue.sent.empty()) {
    auto sent = queue.sent.front();
    queue.sent.pop_front();
    lock.unlock();
    LRESULT result = CallProcedure(sent->message.hwnd, sent->message.message, sent->message.wParam,
                                   sent->message.lParam);
    lock.lock();
    sent->result = result;
    sent->done = true;
    // The sender waits on its own queue, not on this one.
    sent->sender->wake.notify_all();
  }
}

// Of the windows with a due timer, the one with the lowest order wins. hasTimers is also set for
// timers not yet due, which tells NextMessage to keep looking at the clock.
bool TakeDueTimer(Table& table, std::uint32_t thread, MSG& message, bool& hasTimers) {
  std::uint64_t now = GetTickCount64();
  WindowData* best = nullptr;
  std::uintptr_t bestId = 0;
  for (auto& [key, window] : table.windows) {
    if (window->thread != thread) continue;
    for (auto& [id, timer] : window->timers) {
      hasTimers = true;
      if (timer.dueMs > now) continue;
      if (!best || window->order < best->order) {
        best = window.get();
        bestId = id;
      }
    }
  }
  if (!best) return false;
  Timer& timer = best->timers[bestId];
  // Counted from now and not from the missed time, so late ticks merge: a 10 ms timer read 35 ms
  // late fires once, then again 10 ms later.
  timer.dueMs = now + timer.elapseMs;
  message = {best->handle, Win32::WM_TIMER, bestId, 0};
  return true;
}

// Leaves the window invalid, so the same WM_PAINT comes back until ValidateRect is called.
bool TakePaint(Table& table, std::uint32_t thread, MSG& message) {
  WindowData* best = nullptr;
  for (auto& [key, window] : table.windows) {
    if (window->thread != thread || !window->invalid || !VisibleInTree(table, *window)) continue;
    if (!best || window->order < best->order) best = window.get();
  }
  if (!best) return false;
  message = {best->handle, Win32::WM_PAINT, 0, 0};
  return true;
}

// Gives false only when nothing is there and wait is off. Without remove, a deliverable posted
// message or a quit stays for the next call.
bool NextMessage(MSG* message, bool remove, bool wait) {
  Table& table = GetTable();
  std::uint32_t thread = GetCurrentThreadId();
  std::unique_lock lock(table.mutex);
  ThreadQueue& queue = QueueOf(table, thread);
  for (;;) {
    RunSentMessages(queue, lock);
    if (!queue.posted.empty()) {
      *message = queue.posted.front();
      // The target is chosen when the key is read, so a key queued behind a Tab goes to the
      // control that Tab moved to. With no focus the handle is null, and dispatching does nothing.
      if (message->hwnd == kFocusWhenRead) message->hwnd = queue.focus;
      if (message->hwnd == kPointerWhenRead) {
        // Only this thread takes from its queue: the front stays while unlocked.
        HWND topLevel = queue.pointerRoots.front();
        lock.unlock();
        const bool delivered = ResolvePointerMessage(topLevel, *message);
        lock.lock();
        // Input that goes nowhere is dropped, even by a peek.
        if (remove || !delivered) {
          // The two queues move together: pointerRoots has one entry for each kPointerWhenRead
          // message in posted, in the same order.
          queue.posted.pop_front();
          queue.pointerRoots.pop_front();
        }
        if (delivered) return true;
        continue;
      }
      if (remove) queue.posted.pop_front();
      return true;
    }
    // Looked at only once the posted messages are used up, so those are still read before the loop
    // ends.
    if (queue.quit) {
      *message = {nullptr, Win32::WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0};
      if (remove) queue.quit = false;
      return true;
    }
    // Painting comes before timers, as on Win32: a busy timer (an animation)
    // must not keep a window from ever being painted.
    if (TakePaint(table, thread, *message)) return true;
    bool hasTimers = false;
    // Taking a timer also sets its next due time, so a peek that does not remove would lose the
    // tick; such a peek skips timers.
    if (remove && TakeDueTimer(table, thread, *message, hasTimers)) return true;
    if (!wait) return false;
    if (hasTimers) {
      queue.wake.wait_for(lock, kTimerPoll);
    } else {
      // Every wake-up goes round the loop and looks at everything again, so one without cause does
      // no harm.
      queue.wake.wait(lock);
    }
  }
}

}  // namespace

// Queues for the thread that owns the window and returns without waiting for the message to be
// handled.
bool PostMessageW(HWND window, std::uint32_t message, WPARAM wParam, LPARAM lParam) noexcept {
  Table& table = GetTable();
  std::lock_guard lock(table.mutex);
  WindowData* data = Find(table, window);
  if (!data) return false;
  ThreadQueue& queue = QueueOf(table, data->thread);
  queue.posted.push_back({window, message, wParam, lParam});
  queue.wake.notify_all();
  return true;
}

// Fails when the thread has no queue yet. The message carries no window, so DispatchMessageW
// ignores it and the receiving loop has to look for it itself.
bool PostThreadMessageW(std::uint32_t threadId, std::uint32_t message, WPARAM wParam, LPARAM lParam) noexcept {
  Table& table = GetTable();
  std::lock_guard lock(table.mutex);
  auto it = table.queues.find(threadId);
  if (it == table.queues.end()) return false;
  it->second->posted.push_back({nullptr, message, wParam, lParam});
  it->second->wake.notify_all();
  return true;
}

// A window of this thread is called directly, ahead of anything queued. For another thread's
// window, this blocks until that thread reads messages. An unknown window gives 0.
LRESULT SendMessageW(HWND window, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
  Table& table = GetTable();
  std::uint32_t self = GetCurrentThreadId();
  std::unique_lock lock(table.mutex);
  WindowData* data = Find(table, window);
  if (!data) return 0;
  if (data->thread == self) {
    lock.unlock();
    return CallProcedure(window, message, wParam, lParam);
  }
  // Shared by sender and receiver, so it stays valid after the receiver has taken it from its
  // queue.
  auto sent = std::make_shared<SentMessage>();
  sent->message = {window, message, wParam, lParam};
  ThreadQueue& own = QueueOf(table, self);
  sent->sender = &own;
  ThreadQueue& target = QueueOf(table, data->thread);
  target.sent.push_back(sent);
  target.wake.notify_all();
  // Messages sent to this thread's windows meanwhile are answered, so two
  // threads sending to each other do not lock up.
  for (;;) {
    RunSentMessages(own, lock);
    if (sent->done) return sent->result;
    // done is tested and set under the same lock that the wait releases, so a reply cannot slip in
    // unnoticed between test and wait.
    own.wake.wait(lock);
  }
}

// Sets a flag instead of queuing a message, so several calls before the quit is read give a single
// WM_QUIT with the last exit code.
void PostQuitMessage(int exitCode) noexcept {
  Table& table = GetTable();
  std::lock_guard lock(table.mutex);
  ThreadQueue& queue = QueueOf(table, GetCurrentThreadId());
  queue.quit = true;
  queue.quitCode = exitCode;
  queue.wake.notify_all();
}

// False means WM_QUIT, which has still been written to the message with the exit code in wParam.
bool GetMessageW(MSG* message) {
  NextMessage(message, true, true);
  return message->message != Win32::WM_QUIT;
}

// Never waits. Unlike GetMessageW it gives true for WM_QUIT, so the caller has to check for that
// message.
bool PeekMessageW(MSG* message, std::uint32_t removeFlags) {
  return NextMessage(message, (removeFlags & Win32::PM_REMOVE) != 0, false);
}

LRESULT DispatchMessageW(const MSG& message) {
  if (!message.hwnd) return 0;
  if (message.message == Win32::WM_KEYDOWN || message.message == Win32::WM_KEYUP) {
    // Recorded before the procedure runs, so a handler asking IsShiftDown or IsControlDown already
    // sees this key. The lock's scope ends before the call.
    if (message.wParam == Win32::VK_SHIFT || message.wParam == Win32::VK_CONTROL) {
      Table& table = GetTable();
      std::lock_guard lock(table.mutex);
      ThreadQueue& queue = QueueOf(table, GetCurrentThreadId());
      (message.wParam == Win32::VK_SHIFT ? queue.shiftDown : queue.controlDown) = message.message == Win32::WM_KEYDOWN;
    }
  }
  LRESULT result = CallProcedure(message.hwnd, message.message, message.wParam, message.lParam);
  if (message.message == Win32::WM_PAINT) {
    // A procedure that does not paint must not be asked forever.
    ValidateRect(message.hwnd);
  }
  return result;
}

bool SetTimer(HWND window, std::uintptr_t id, std::uint32_t elapseMs) noexcept {
  Table& table = GetTable();
  std::lock_guard lock(table.mutex);
  WindowData* data = Find(table, window);
  if (!data) return false;
  // An id already in use is replaced and starts a full interval again.
  data->timers[id] = {elapseMs, GetTickCount64() + elapseMs};
  // A thread waiting without timers sleeps with no time limit; the wake-up makes it notice the
  // timer and start polling.
  QueueOf(table, data->thread).wake.notify_all();
  return true;
}

bool KillTimer(HWND window, std::uintptr_t id) noexcept {
  Table& table = GetTable();
  std::lock_guard lock(table.mutex);
  WindowData* data = Find(table, window);
  // WM_TIMER is made when messages are read and is not queued, so no old tick is left behind.
  return data && data->timers.erase(id) > 0;
}

namespace {

// Children under the rectangle are invalidated with their parent: what they
// show may follow its state (the colours they ask it for). The parent's own
// painting leaves them alone (see PaintScope).
void InvalidateLocked(Table& table, WindowData& data, const RECT& wanted) {
  RECT all{0, 0, data.rect.right - data.rect.left, data.rect.bottom - data.rect.top};
  RECT add{std::max(wanted.left, 0), std::max(wanted.top, 0), std::min(wanted.right, all.right),
           std::min(wanted.bottom, all.bottom)};
  // This also ends the recursion for children that the rectangle does not touch.
  if (add.left >= add.right || add.top >= add.bottom) return;
  // The update region is kept as its bounding rectangle.
  if (!data.invalid) {
    data.update = add;
  } else {
    // Two far corners therefore cover what lies between: {0, 0, 10, 10} and {50, 50, 60, 60}
    // become {0, 0, 60, 60}.
    data.update = {std::min(data.update.left, add.left), std::min(data.update.top, add.top),
                   std::max(data.update.right, add.right), std::max(data.update.bottom, add.bottom)};
  }
  data.invalid = true;
  QueueOf(table, data.thread).wake.notify_all();
  for (HWND handle : data.children) {
    WindowData* child = Find(table, handle);
    if (!child || !(child->style & Win32::WS_VISIBLE)) continue;
    // Moves the area into the child's coordinates: for a child at (20, 30), {10, 10, 50, 50}
    // becomes {-10, -20, 30, 20}, and the call clips it to start at (0, 0).
    RECT inChild{add.left - child->rect.left, add.top - child->rect.top, add.right - child->rect.left,
                 add.bottom - child->rect.top};
    InvalidateLocked(table, *child, inChild);
  }
}

}  // namespace

// No rectangle means the whole client area. True says the window exists, even if the rectangle
// lies outside it and nothing is invalidated.
bool InvalidateRect(HWND window, const RECT* rect) noexcept {
  Table& table = GetTable();
  std::lock_guard lock(table.mutex);
  WindowData* data = Find(table, window);
  if (!data) return false;
  RECT all{0, 0, data->rect.right - data->rect.left, data->rect.bottom - data->rect.top};
  InvalidateLocked(table, *data, rect ? *rect : all);
  return true;
}

// Drops the whole update region of this window only; its children keep theirs.
bool ValidateRect(HWND window) noexcept {
  Table& table = GetTable();
  std::lock_guard lock(table.mutex);
  WindowData* data = Find(table, window);
  if (!data) return false;
  data->invalid = false;
  data->update = {};
  return true;
}

// With a null rect this only tells whether the window waits for painting.
bool GetUpdateRect(HWND window, RECT* rect) noexcept {
  Table& table = GetTable();
  std::lock_guard lock(table.mutex);
  WindowData* data = Find(table, window);
  if (!data || !data->invalid) return false;
  if (rect) *rect = data->update;
  return true;
}

bool UpdateWindow(HWND window) {
  // A window not shown keeps its update region for when it is: painted now,
  // nothing would reach its surface and the region would be lost.
  if (!IsWindowVisible(window) || !GetUpdateRect(window, nullptr)) return false;
  // Paints at once on the calling thread, without going through the queue; the dispatch also
  // validates the window afterwards.
  DispatchMessageW({window, Win32::WM_PAINT, 0, 0});
  return true;
}

}  // namespace Platform
