/*
 * Keeps one process-wide table of windows and thread queues, and answers lookups by handle or
 * thread id. Functions that take the table rely on the caller's lock, while those that take a
 * handle alone lock it themselves. The mutex is not recursive, so calling the second kind with the
 * lock held would deadlock.
 */
#include "platform/linux/window/window_table.h"

#include <algorithm>

#include "platform/linux/window/controls/control_procedures.h"

namespace Platform::WindowSystem {

Table& GetTable() {
  static Table* table = [] {
    auto* made = new Table;  // lives until exit: windows may outlive static destructors
    // The system's control classes exist without registration, as on Win32.
    made->classes[L"edit"] = &EditControlProcedure;
    made->classes[L"richedit20w"] = &RichEditControlProcedure;
    return made;
  }();
  return *table;
}

std::shared_ptr<void> GetControlState(HWND window) {
  Table& table = GetTable();
  std::lock_guard lock(table.mutex);
  WindowData* data = Find(table, window);
  // The shared pointer is copied under the lock, so the state stays alive for the caller even if
  // the window goes.
  return data ? data->controlState : nullptr;
}

void SetControlState(HWND window, std::shared_ptr<void> state) {
  Table& table = GetTable();
  std::lock_guard lock(table.mutex);
  if (WindowData* data = Find(table, window)) data->controlState = std::move(state);
}

void StoreWindowText(HWND window, std::wstring text) {
  Table& table = GetTable();
  std::lock_guard lock(table.mutex);
  if (WindowData* data = Find(table, window)) data->text = std::move(text);
}

WindowData* Find(Table& table, HWND window) {
  auto it = table.windows.find(reinterpret_cast<std::uintptr_t>(window));
  return it == table.windows.end() ? nullptr : it->second.get();
}

ThreadQueue& QueueOf(Table& table, std::uint32_t thread) {
  auto& queue = table.queues[thread];
  if (!queue) queue = std::make_unique<ThreadQueue>();
  return *queue;
}

bool VisibleInTree(Table& table, const WindowData& window) {
  const WindowData* current = &window;
  while (current) {
    if (!(current->style & Win32::WS_VISIBLE)) return false;
    // A window without WS_CHILD ends the walk: its parent is an owner, whose visibility does not
    // count.
    if (!(current->style & Win32::WS_CHILD)) return true;
    current = Find(table, current->parent);
  }
  // Reached when a child's parent is null or no longer in the table.
  return true;
}

std::vector<RECT> VisibleChildAreas(HWND window) {
  std::vector<RECT> areas;
  Table& table = GetTable();
  std::lock_guard lock(table.mutex);
  WindowData* data = Find(table, window);
  if (!data) return areas;
  for (HWND handle : data->children) {
    const WindowData* child = Find(table, handle);
    if (!child || !(child->style & Win32::WS_VISIBLE)) continue;
    RECT area = child->rect;
    // The region is relative to the child's corner: a child spanning 10 to 50 with region 5 to 60
    // shows from 15 to 50.
    if (child->hasRegion) {
      area = {std::max(area.left, child->rect.left + child->region.left),
              std::max(area.top, child->rect.top + child->region.top),
              std::min(area.right, child->rect.left + child->region.right),
              std::min(area.bottom, child->rect.top + child->region.bottom)};
    }
    // A region outside the rectangle leaves crossed edges, dropped here with empty areas.
    if (area.left < area.right && area.top < area.bottom) areas.push_back(area);
  }
  return areas;
}

LRESULT CallProcedure(HWND window, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
  // Copied out so the lock ends with the block, since the procedure may itself call functions that
  // lock the table.
  WNDPROC procedure = nullptr;
  {
    Table& table = GetTable();
    std::lock_guard lock(table.mutex);
    if (WindowData* data = Find(table, window)) procedure = data->procedure;
  }
  return procedure ? procedure(window, message, wParam, lParam) : 0;
}

}  // namespace Platform::WindowSystem
