#include "platform/linux/window/window_table.h"

namespace Platform::WindowSystem {

Table& GetTable() {
  static Table* table = new Table;  // lives until exit: windows may outlive static destructors
  return *table;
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
    if (!(current->style & Win32::WS_CHILD)) return true;
    current = Find(table, current->parent);
  }
  return true;
}

LRESULT CallProcedure(HWND window, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
  WNDPROC procedure = nullptr;
  {
    Table& table = GetTable();
    std::lock_guard lock(table.mutex);
    if (WindowData* data = Find(table, window)) procedure = data->procedure;
  }
  return procedure ? procedure(window, message, wParam, lParam) : 0;
}

}  // namespace Platform::WindowSystem
