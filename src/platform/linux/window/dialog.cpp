/*
 * Runs modal dialogs and keeps each thread's focus, capture and modifier key state in the shared
 * window table. EndDialog stores a result in the dialog's entry and wakes its thread; RunModalLoop
 * looks for that result before each message it reads. Messages pass through IsDialogMessageW
 * first, which turns Tab, Enter and Escape into focus moves or commands, and only the rest are
 * dispatched. The table's mutex is not recursive, so it is released before a message is sent:
 * window procedures call back into functions that take it.
 */
#include <vector>

#include "platform/linux/window/window_table.h"
#include "platform/threading/thread.h"
#include "platform/window/message_loop.h"
#include "platform/window/window.h"

namespace Platform {
using namespace WindowSystem;

namespace {

constexpr std::uint32_t kEditSetSelection = 0x00B1;  // EM_SETSEL

// True when the loop has to stop: either an end was recorded, or the window is gone, which gives
// -1.
bool TakeEnd(HWND dialog, std::intptr_t& result) {
  Table& table = GetTable();
  std::lock_guard lock(table.mutex);
  WindowData* data = Find(table, dialog);
  if (!data) {
    result = -1;
    return true;
  }
  if (!data->dialogEnded) return false;
  // The end is used up here, so a later loop on the same window does not stop at once with an old
  // result.
  data->dialogEnded = false;
  result = data->dialogResult;
  return true;
}

// Depth first, parent before children, children in creation order.
void CollectTabStops(Table& table, const WindowData& window, std::vector<HWND>& out) {
  for (HWND handle : window.children) {
    WindowData* child = Find(table, handle);
    // A hidden or disabled child is left out with its whole subtree, so the tab stops inside a
    // disabled group cannot be reached.
    if (!child || !(child->style & Win32::WS_VISIBLE) || (child->style & Win32::WS_DISABLED)) continue;
    if (child->style & Win32::WS_TABSTOP) out.push_back(handle);
    CollectTabStops(table, *child, out);
  }
}

// Works on handles copied under the lock, as SetFocus and SendMessageW take the lock themselves.
void MoveFocus(HWND dialog, HWND current, bool backwards) {
  std::vector<HWND> stops;
  {
    Table& table = GetTable();
    std::lock_guard lock(table.mutex);
    if (WindowData* data = Find(table, dialog)) CollectTabStops(table, *data, stops);
  }
  if (stops.empty()) return;
  // Used when the current focus is not among the stops: the first stop going forwards, the last
  // going backwards.
  std::size_t next = backwards ? stops.size() - 1 : 0;
  for (std::size_t i = 0; i < stops.size(); ++i) {
    if (stops[i] != current) continue;
    // The size is added before 1 is subtracted to keep the unsigned index from going below zero:
    // with 3 stops, backwards from 0 gives (0 + 3 - 1) % 3 = 2, and forwards from 2 gives 0.
    next = backwards ? (i + stops.size() - 1) % stops.size() : (i + 1) % stops.size();
    break;
  }
  SetFocus(stops[next]);
  // An edit reached by Tab has its whole text selected.
  if (SendMessageW(stops[next], Win32::WM_GETDLGCODE, 0, 0) & Win32::DLGC_HASSETSEL) {
    SendMessageW(stops[next], kEditSetSelection, 0, -1);
  }
}

}  // namespace

// Blocks until the dialog ends, with the owner disabled meanwhile. Gives -1 when the dialog does
// not exist, is destroyed without an end, or the thread is told to quit.
std::intptr_t RunModalLoop(HWND dialog) {
  if (!IsWindow(dialog)) return -1;
  HWND owner = GetParent(dialog);
  bool ownerWasDisabled = owner ? EnableWindow(owner, false) : false;
  ShowWindow(dialog, Win32::SW_SHOW);
  std::intptr_t result = -1;
  MSG message;
  while (!TakeEnd(dialog, result)) {
    if (!GetMessageW(&message)) {
      // GetMessageW has used up the quit request, so it is posted again with its exit code for the
      // loop outside this one.
      PostQuitMessage(static_cast<int>(message.wParam));
      result = -1;
      break;
    }
    if (!IsDialogMessageW(dialog, message)) DispatchMessageW(message);
  }
  // An owner that was disabled before stays so. This comes before the focus goes back, as SetFocus
  // refuses a disabled window.
  if (owner && !ownerWasDisabled) EnableWindow(owner, true);
  if (IsWindow(dialog)) ShowWindow(dialog, Win32::SW_HIDE);
  // The owner is active again, unless the dialog's end put the focus elsewhere.
  const HWND focus = GetFocus();
  if (owner && (!focus || focus == dialog || IsChild(dialog, focus))) SetForegroundWindow(owner);
  return result;
}

// Only records the end; hiding the dialog is left to RunModalLoop. A second call before the loop
// looks replaces the first result.
bool EndDialog(HWND dialog, std::intptr_t result) noexcept {
  Table& table = GetTable();
  std::lock_guard lock(table.mutex);
  WindowData* data = Find(table, dialog);
  if (!data) return false;
  data->dialogEnded = true;
  data->dialogResult = result;
  ThreadQueue& queue = QueueOf(table, data->thread);
  // Wakes the loop to look; addressed to the dialog, so it goes with it when
  // no loop runs.
  queue.posted.push_back({dialog, Win32::WM_NULL, 0, 0});
  queue.wake.notify_all();
  return true;
}

// True means the message was used up here and must not be dispatched. Only key presses are taken;
// releases go the normal way.
bool IsDialogMessageW(HWND dialog, const MSG& message) {
  if (message.message != Win32::WM_KEYDOWN) return false;
  if (message.hwnd != dialog && !IsChild(dialog, message.hwnd)) return false;
  // The control that has the key decides first: one that wants all keys also gets Enter and
  // Escape, one that wants Tab keeps just that.
  LRESULT code = SendMessageW(message.hwnd, Win32::WM_GETDLGCODE, message.wParam, 0);
  if (code & Win32::DLGC_WANTALLKEYS) return false;
  switch (message.wParam) {
    case Win32::VK_TAB:
      if (code & Win32::DLGC_WANTTAB) return false;
      MoveFocus(dialog, GetFocus(), IsShiftDown());
      return true;
    case Win32::VK_RETURN:
      SendMessageW(dialog, Win32::WM_COMMAND, Win32::IDOK, 0);
      return true;
    case Win32::VK_ESCAPE:
      SendMessageW(dialog, Win32::WM_COMMAND, Win32::IDCANCEL, 0);
      return true;
    default:
      // Shift itself ends up here and is dispatched, which is how its state gets recorded for the
      // Shift+Tab test above.
      return false;
  }
}

// Gives the previous focus, or null when the window is unknown, disabled or owned by another
// thread. A null window clears the focus.
HWND SetFocus(HWND window) {
  HWND old = nullptr;
  {
    Table& table = GetTable();
    std::lock_guard lock(table.mutex);
    ThreadQueue& queue = QueueOf(table, GetCurrentThreadId());
    old = queue.focus;
    if (window) {
      WindowData* data = Find(table, window);
      if (!data || data->thread != GetCurrentThreadId() || (data->style & Win32::WS_DISABLED)) return nullptr;
    }
    if (old == window) return old;
    queue.focus = window;
    // The top-level window remembers its last focused descendant, which SetForegroundWindow uses
    // to put the focus back.
    if (WindowData* root = window ? Find(table, window) : nullptr) {
      while (root && (root->style & Win32::WS_CHILD)) root = Find(table, root->parent);
      if (root) root->lastFocus = window;
    }
  }
  // The new focus is already stored, so a handler of either message that asks GetFocus sees the
  // new window.
  if (old) SendMessageW(old, Win32::WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  if (window) SendMessageW(window, Win32::WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

bool SetForegroundWindow(HWND window) {
  HWND top = nullptr;
  HWND back = nullptr;
  {
    Table& table = GetTable();
    std::lock_guard lock(table.mutex);
    WindowData* data = Find(table, window);
    while (data && (data->style & Win32::WS_CHILD)) data = Find(table, data->parent);
    if (!data || data->thread != GetCurrentThreadId()) return false;
    top = data->handle;
    WindowData* last = Find(table, data->lastFocus);
    // A remembered window that has since been hidden or disabled is passed over, and the top-level
    // window is used instead.
    if (last && VisibleInTree(table, *last) && !(last->style & Win32::WS_DISABLED)) back = last->handle;
  }
  const HWND focus = GetFocus();
  if (back) {
    SetFocus(back);
  } else if (focus != top && !IsChild(top, focus)) {
    SetFocus(top);
  }
  return true;
}

HWND GetFocus() noexcept {
  Table& table = GetTable();
  std::lock_guard lock(table.mutex);
  return QueueOf(table, GetCurrentThreadId()).focus;
}

// The holder gets the mouse input in place of the window under the point. An unknown window leaves
// the capture as it is.
HWND SetCapture(HWND window) {
  HWND old = nullptr;
  {
    Table& table = GetTable();
    std::lock_guard lock(table.mutex);
    ThreadQueue& queue = QueueOf(table, GetCurrentThreadId());
    old = queue.capture;
    if (!Find(table, window)) return old;
    queue.capture = window;
  }
  if (old && old != window) SendMessageW(old, Win32::WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
  return old;
}

bool ReleaseCapture() {
  HWND old = nullptr;
  {
    Table& table = GetTable();
    std::lock_guard lock(table.mutex);
    ThreadQueue& queue = QueueOf(table, GetCurrentThreadId());
    old = queue.capture;
    queue.capture = nullptr;
  }
  if (old) SendMessageW(old, Win32::WM_CAPTURECHANGED, 0, 0);
  return true;
}

HWND GetCapture() noexcept {
  Table& table = GetTable();
  std::lock_guard lock(table.mutex);
  return QueueOf(table, GetCurrentThreadId()).capture;
}

// Follows the key messages this thread has dispatched, not the ones still queued.
bool IsShiftDown() noexcept {
  Table& table = GetTable();
  std::lock_guard lock(table.mutex);
  return QueueOf(table, GetCurrentThreadId()).shiftDown;
}

}  // namespace Platform

namespace Platform {

bool IsControlDown() noexcept {
  using namespace WindowSystem;
  Table& table = GetTable();
  std::lock_guard lock(table.mutex);
  return QueueOf(table, GetCurrentThreadId()).controlDown;
}

}  // namespace Platform
