#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/window/window_types.h"

// The state behind the window handles and the thread queues. One lock guards
// all of it; window procedures are always called with the lock released.
namespace Platform::WindowSystem {

struct Timer {
  std::uint32_t elapseMs = 0;
  std::uint64_t dueMs = 0;
};

struct WindowData {
  HWND handle = nullptr;
  WNDPROC procedure = nullptr;
  std::wstring className;  // as the creator spelled it
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  HWND parent = nullptr;  // parent of a child, owner of a top-level window
  std::vector<HWND> children;
  RECT rect{};
  std::wstring text;
  std::intptr_t userData = 0;
  std::intptr_t id = 0;
  std::uint32_t thread = 0;
  bool dialogEnded = false;
  std::intptr_t dialogResult = 0;
  bool invalid = false;
  RECT update{};
  std::map<std::uintptr_t, Timer> timers;
  std::uint64_t order = 0;  // creation order, for the timer and paint scans
  bool hasRegion = false;  // painting and hit testing stay inside `region`
  RECT region{};
  SCROLLINFO verticalScroll{};
  std::shared_ptr<void> controlState;  // the state of a control class's window
  // A top-level window's: the last of its windows that had the focus, kept
  // while the focus is elsewhere (SetForegroundWindow gives it back), as a
  // Win32 dialog keeps it while inactive.
  HWND lastFocus = nullptr;
};

struct SentMessage {
  MSG message;
  LRESULT result = 0;
  bool done = false;
  struct ThreadQueue* sender = nullptr;
};

// The target of queued keyboard input: the thread's focus window at the time
// the message is read, as on Win32, so keys typed right after a click reach
// the window the click focused.
inline const HWND kFocusWhenRead = reinterpret_cast<HWND>(2);
// The target of queued mouse input: the capture holder or the window under
// the point when the message is read, as on Win32, so a click queued behind
// the release of an earlier one is not taken by that one's capture. Its top
// level waits in the queue's `pointerRoots`, one per such message in order;
// lParam holds the point in the top level's client coordinates.
inline const HWND kPointerWhenRead = reinterpret_cast<HWND>(3);

struct ThreadQueue {
  std::condition_variable wake;
  std::deque<MSG> posted;
  std::deque<HWND> pointerRoots;
  std::deque<std::shared_ptr<SentMessage>> sent;
  bool quit = false;
  int quitCode = 0;
  HWND focus = nullptr;
  HWND capture = nullptr;
  bool shiftDown = false;
  bool controlDown = false;
};

struct Table {
  std::mutex mutex;
  std::unordered_map<std::uintptr_t, std::shared_ptr<WindowData>> windows;
  std::map<std::wstring, WNDPROC> classes;
  std::unordered_map<std::uint32_t, std::unique_ptr<ThreadQueue>> queues;
  // Low values stay free for the special handles (HWND_BOTTOM is 1,
  // kFocusWhenRead 2).
  std::uintptr_t nextHandle = 0x100;
  std::uint64_t nextOrder = 1;
};

Table& GetTable();
// With the lock held: the window or null.
WindowData* Find(Table& table, HWND window);
// With the lock held: the thread's queue, made on first use.
ThreadQueue& QueueOf(Table& table, std::uint32_t thread);
// With the lock held: visible with every ancestor.
bool VisibleInTree(Table& table, const WindowData& window);
// Where the window's visible children show, in its client coordinates: each
// child's rectangle, cut to its region when it has one. Without the lock.
std::vector<RECT> VisibleChildAreas(HWND window);
// The state a control class keeps with its window (null when none); set
// once at WM_CREATE, dropped with the window.
std::shared_ptr<void> GetControlState(HWND window);
void SetControlState(HWND window, std::shared_ptr<void> state);
// Stores the window's text without telling the window (controls that edit
// their own text).
void StoreWindowText(HWND window, std::wstring text);
// Without the lock: turns a queued mouse message of the top level into one
// for its target window; false when the input goes nowhere (the window is
// gone or disabled), as it would have when it happened.
bool ResolvePointerMessage(HWND topLevel, MSG& message);
// Calls the window's procedure without the lock; 0 for an unknown window.
LRESULT CallProcedure(HWND window, std::uint32_t message, WPARAM wParam, LPARAM lParam);

}  // namespace Platform::WindowSystem
