/*
 * Keeps the windows in one shared table and answers the Win32 window calls from it. State is read
 * and changed under the table's mutex, while messages and presenter events go out after it is
 * released, because a window procedure may call back into these functions. A handler can therefore
 * change or destroy the window in between, so later steps start again from the handle and not from
 * a kept pointer. Child rectangles are relative to the parent, and walks up the tree go on while
 * WS_CHILD is set.
 */
#include "platform/window/window.h"

#include <algorithm>
#include <cwctype>

#include "platform/linux/window/window_table.h"
#include "platform/threading/thread.h"
#include "platform/window/headless.h"
#include "platform/window/message_loop.h"
#include "platform/window/presenter.h"

namespace Platform {
using namespace WindowSystem;

namespace {

// Class names match without regard to case: "Edit" and "EDIT" give the same key. Registration and
// creation must both go through this.
std::wstring ClassKey(std::wstring_view name) {
  std::wstring key(name);
  for (auto& c : key) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return key;
}

// Appends the window's tree with children before their parent, and adds nothing for an unknown
// handle. The caller holds the table lock.
void CollectTree(Table& table, HWND window, std::vector<HWND>& out) {
  WindowData* data = Find(table, window);
  if (!data) return;
  for (HWND child : data->children) CollectTree(table, child, out);
  out.push_back(window);
}

}  // namespace

bool RegisterClassW(std::wstring_view className, WNDPROC procedure) noexcept {
  if (className.empty() || !procedure) return false;
  Table& table = GetTable();
  std::lock_guard lock(table.mutex);
  // Registering a name again replaces the procedure for windows created later; existing windows
  // keep the one copied into them at creation.
  table.classes[ClassKey(className)] = procedure;
  return true;
}

// The window enters the table before WM_CREATE is sent, so its procedure can already use the
// handle. Returns null for an unregistered class, an unknown parent, a child without a parent, or
// a refused WM_CREATE.
HWND CreateWindowExW(std::uint32_t exStyle, std::wstring_view className, std::wstring_view title,
                     std::uint32_t style, std::int32_t x, std::int32_t y, std::int32_t width,
                     std::int32_t height, HWND parent, std::intptr_t id) noexcept {
  HWND handle = nullptr;
  {
    Table& table = GetTable();
    std::lock_guard lock(table.mutex);
    auto cls = table.classes.find(ClassKey(className));
    if (cls == table.classes.end()) return nullptr;
    WindowData* parentData = parent ? Find(table, parent) : nullptr;
    if (parent && !parentData) return nullptr;
    if ((style & Win32::WS_CHILD) && !parentData) return nullptr;
    auto data = std::make_shared<WindowData>();
    // The handle is a running number dressed as a pointer. It serves as a key into the table and
    // must not be dereferenced.
    handle = reinterpret_cast<HWND>(table.nextHandle++);
    data->handle = handle;
    data->procedure = cls->second;
    data->className = std::wstring(className);
    data->style = style;
    data->exStyle = exStyle;
    data->parent = parent;
    // The table stores edges, not sizes: x 10 with width 100 gives right 110. A negative size
    // counts as zero, so right and bottom are not set before left and top.
    data->rect = {x, y, x + std::max(width, 0), y + std::max(height, 0)};
    data->text = std::wstring(title);
    data->id = id;
    data->thread = GetCurrentThreadId();
    data->order = table.nextOrder++;
    QueueOf(table, data->thread);
    // A window without WS_CHILD may still name a parent, but it is not listed among that parent's
    // children, so destroying the parent does not take it along.
    if ((style & Win32::WS_CHILD) && parentData) parentData->children.push_back(handle);
    table.windows.emplace(reinterpret_cast<std::uintptr_t>(handle), std::move(data));
  }
  // A procedure refuses creation by answering -1. The half-made window then goes through the
  // normal destruction, so its procedure also gets WM_DESTROY and WM_NCDESTROY.
  if (CallProcedure(handle, Win32::WM_CREATE, 0, 0) == -1) {
    DestroyWindow(handle);
    return nullptr;
  }
  // Done after WM_CREATE has succeeded, so a refused window is not announced as a visible
  // top-level window by this call.
  if (style & Win32::WS_VISIBLE) {
    InvalidateRect(handle, nullptr);
    if (!(style & Win32::WS_CHILD)) PresenterEvents::TopLevelChanged(handle);
  }
  return handle;
}

// Works in three steps: collect the tree, send the messages, then remove the entries. The windows
// stay in the table while the messages run, so handlers can still query them.
bool DestroyWindow(HWND window) noexcept {
  std::vector<HWND> tree;
  bool topLevel = false;
  {
    Table& table = GetTable();
    std::lock_guard lock(table.mutex);
    CollectTree(table, window, tree);
    WindowData* data = Find(table, window);
    // Read now because the style is gone by the time the presenter is told.
    topLevel = data && !(data->style & Win32::WS_CHILD);
  }
  if (tree.empty()) return false;
  CallProcedure(window, Win32::WM_DESTROY, 0, 0);
  // For a parent P with a child C the list is C, P. WM_DESTROY goes to P and then C, while
  // WM_NCDESTROY goes to C and then P, so a parent's last message comes after its children's.
  for (HWND w : tree) {
    if (w != window) CallProcedure(w, Win32::WM_DESTROY, 0, 0);
  }
  for (HWND w : tree) CallProcedure(w, Win32::WM_NCDESTROY, 0, 0);
  {
    Table& table = GetTable();
    std::lock_guard lock(table.mutex);
    for (HWND w : tree) {
      WindowData* data = Find(table, w);
      // A handler may already have destroyed this window through a nested call.
      if (!data) continue;
      // The queue belongs to the thread that created the window, which need not be the one
      // destroying it.
      ThreadQueue& queue = QueueOf(table, data->thread);
      if (queue.focus == w) queue.focus = nullptr;
      if (queue.capture == w) queue.capture = nullptr;
      // As on Windows, what was posted to a destroyed window is never delivered.
      std::erase_if(queue.posted, [w](const MSG& posted) { return posted.hwnd == w; });
      // Children come first in the list, so each is unlinked while its parent is still in the
      // table. For the top of the tree this removes it from a parent that lives on.
      if (WindowData* parent = Find(table, data->parent); parent && (data->style & Win32::WS_CHILD)) {
        std::erase(parent->children, w);
      }
      table.windows.erase(reinterpret_cast<std::uintptr_t>(w));
    }
  }
  if (topLevel) PresenterEvents::TopLevelDestroyed(window);
  return true;
}

bool IsWindow(HWND window) noexcept {
  Table& table = GetTable();
  std::lock_guard lock(table.mutex);
  return Find(table, window) != nullptr;
}

HWND GetParent(HWND window) noexcept {
  Table& table = GetTable();
  std::lock_guard lock(table.mutex);
  WindowData* data = Find(table, window);
  return data ? data->parent : nullptr;
}

// Climbs to the first window without WS_CHILD and stops there, even if that window names a parent.
// Gives null if the handle is unknown or the chain is broken.
HWND GetAncestorRoot(HWND window) noexcept {
  Table& table = GetTable();
  std::lock_guard lock(table.mutex);
  WindowData* data = Find(table, window);
  while (data && (data->style & Win32::WS_CHILD)) data = Find(table, data->parent);
  return data ? data->handle : nullptr;
}

// True at any depth, but a window is not its own child. A window without WS_CHILD is no child of
// the parent it names.
bool IsChild(HWND parent, HWND window) noexcept {
  Table& table = GetTable();
  std::lock_guard lock(table.mutex);
  WindowData* data = Find(table, window);
  while (data && (data->style & Win32::WS_CHILD)) {
    if (data->parent == parent) return true;
    data = Find(table, data->parent);
  }
  return false;
}

std::size_t GetChildCount(HWND window) noexcept {
  Table& table = GetTable();
  std::lock_guard lock(table.mutex);
  WindowData* data = Find(table, window);
  return data ? data->children.size() : 0;
}

HWND GetChildAt(HWND window, std::size_t index) noexcept {
  Table& table = GetTable();
  std::lock_guard lock(table.mutex);
  WindowData* data = Find(table, window);
  return data && index < data->children.size() ? data->children[index] : nullptr;
}

std::uint32_t GetWindowThreadId(HWND window) noexcept {
  Table& table = GetTable();
  std::lock_guard lock(table.mutex);
  WindowData* data = Find(table, window);
  return data ? data->thread : 0;
}

// Returns whether the window's own visible bit was set before, not whether the call worked. Any
// command other than SW_HIDE shows the window.
bool ShowWindow(HWND window, int command) noexcept {
  bool was = false;
  bool show = command != Win32::SW_HIDE;
  {
    Table& table = GetTable();
    std::lock_guard lock(table.mutex);
    WindowData* data = Find(table, window);
    if (!data) return false;
    was = (data->style & Win32::WS_VISIBLE) != 0;
    if (was == show) return was;
    data->style = show ? data->style | Win32::WS_VISIBLE : data->style & ~Win32::WS_VISIBLE;
  }
  SendMessageW(window, Win32::WM_SHOWWINDOW, show ? 1 : 0, 0);
  // Hiding uncovers what lay behind the window, so the whole root is repainted; showing needs just
  // the window itself.
  InvalidateRect(show ? window : GetAncestorRoot(window), nullptr);
  if (GetAncestorRoot(window) == window) PresenterEvents::TopLevelChanged(window);
  return was;
}

bool IsWindowVisible(HWND window) noexcept {
  Table& table = GetTable();
  std::lock_guard lock(table.mutex);
  WindowData* data = Find(table, window);
  return data && VisibleInTree(table, *data);
}

// Returns whether the window was disabled before, as the Win32 call does; an unknown handle also
// gives false.
bool EnableWindow(HWND window, bool enable) noexcept {
  bool wasDisabled = false;
  {
    Table& table = GetTable();
    std::lock_guard lock(table.mutex);
    WindowData* data = Find(table, window);
    if (!data) return false;
    wasDisabled = (data->style & Win32::WS_DISABLED) != 0;
    // The two flags have opposite senses, so unequal means nothing to do: an enabled window has
    // wasDisabled false, and enable true asks for the same state.
    if (wasDisabled != enable) return wasDisabled;
    data->style = enable ? data->style & ~Win32::WS_DISABLED : data->style | Win32::WS_DISABLED;
    ThreadQueue& queue = QueueOf(table, data->thread);
    // A disabled window must not keep the keyboard focus. Focus held by one of its children is
    // left alone.
    if (!enable && queue.focus == window) queue.focus = nullptr;
  }
  SendMessageW(window, Win32::WM_ENABLE, enable ? 1 : 0, 0);
  return wasDisabled;
}

// Looks at the window's own bit; a disabled parent does not make this false.
bool IsWindowEnabled(HWND window) noexcept {
  Table& table = GetTable();
  std::lock_guard lock(table.mutex);
  WindowData* data = Find(table, window);
  return data && !(data->style & Win32::WS_DISABLED);
}

bool SetWindowPos(HWND window, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                  std::uint32_t flags) noexcept {
  bool resized = false;
  {
    Table& table = GetTable();
    std::lock_guard lock(table.mutex);
    WindowData* data = Find(table, window);
    if (!data) return false;
    RECT r = data->rect;
    if (!(flags & Win32::SWP_NOMOVE)) {
      // Right and bottom shift by the same distance before left and top are overwritten, which
      // keeps the size. Moving {10, 10, 110, 60} to 30, 20 gives {30, 20, 130, 70}.
      r.right += x - r.left;
      r.bottom += y - r.top;
      r.left = x;
      r.top = y;
    }
    if (!(flags & Win32::SWP_NOSIZE)) {
      r.right = r.left + std::max(width, 0);
      r.bottom = r.top + std::max(height, 0);
    }
    // Compares sizes and not edges, so a plain move sends no WM_SIZE.
    resized = (r.right - r.left) != (data->rect.right - data->rect.left) ||
              (r.bottom - r.top) != (data->rect.bottom - data->rect.top);
    data->rect = r;
  }
  if (resized) {
    RECT client{};
    GetClientRect(window, &client);
    SendMessageW(window, Win32::WM_SIZE, 0, MakePointParam(client.right, client.bottom));
  }
  HWND root = GetAncestorRoot(window);
  // The root is repainted because a moved or shrunk child also uncovers its old place.
  InvalidateRect(root, nullptr);
  if (root == window) PresenterEvents::TopLevelChanged(window);
  return true;
}

bool SetWindowPos(HWND window, HWND insertAfter, std::int32_t x, std::int32_t y, std::int32_t width,
                  std::int32_t height, std::uint32_t flags) noexcept {
  if (insertAfter == Win32::HWND_BOTTOM && !(flags & Win32::SWP_NOZORDER)) {
    Table& table = GetTable();
    std::lock_guard lock(table.mutex);
    WindowData* data = Find(table, window);
    WindowData* parent = data && (data->style & Win32::WS_CHILD) ? Find(table, data->parent) : nullptr;
    if (parent) {
      std::erase(parent->children, window);
      parent->children.push_back(window);
    }
  }
  return SetWindowPos(window, x, y, width, height, flags);
}

// The rectangle is copied, so the caller keeps its own. It is relative to the window's top left
// corner, and null removes the region.
bool SetWindowRgn(HWND window, const RECT* region, bool redraw) noexcept {
  {
    Table& table = GetTable();
    std::lock_guard lock(table.mutex);
    WindowData* data = Find(table, window);
    if (!data) return false;
    data->hasRegion = region != nullptr;
    data->region = region ? *region : RECT{};
  }
  if (redraw) InvalidateRect(GetAncestorRoot(window), nullptr);
  return true;
}

bool GetWindowRgnBox(HWND window, RECT* region) noexcept {
  Table& table = GetTable();
  std::lock_guard lock(table.mutex);
  WindowData* data = Find(table, window);
  if (!data || !data->hasRegion) return false;
  if (region) *region = data->region;
  return true;
}

bool RedrawWindow(HWND window, const RECT* rect, std::uint32_t flags) {
  if (!IsWindow(window)) return false;
  // Invalidation comes first, so that an immediate update in the same call includes the new area.
  if (flags & Win32::RDW_INVALIDATE) InvalidateRect(window, rect);
  if (flags & Win32::RDW_UPDATENOW) UpdateWindow(window);
  return true;
}

std::int32_t GetSystemMetrics(int index) noexcept {
  constexpr std::int32_t kScrollBarWidth = 17;  // at 96 DPI
  if (index != Win32::SM_CXVSCROLL) return 0;
  // Multiplies before dividing to keep precision: at 144 DPI, 17 * 144 / 96 is 25.5, cut to 25.
  return kScrollBarWidth * GetScreenDpi().x / 96;
}

// Copies just the fields named in fMask and keeps the others. Values are stored as given, without
// clamping the position to the range.
bool SetScrollInfo(HWND window, int bar, const SCROLLINFO& info) noexcept {
  Table& table = GetTable();
  std::lock_guard lock(table.mutex);
  WindowData* data = Find(table, window);
  if (!data || bar != Win32::SB_VERT) return false;
  SCROLLINFO& kept = data->verticalScroll;
  if (info.fMask & Win32::SIF_RANGE) {
    kept.nMin = info.nMin;
    kept.nMax = info.nMax;
  }
  if (info.fMask & Win32::SIF_PAGE) kept.nPage = info.nPage;
  if (info.fMask & Win32::SIF_POS) kept.nPos = info.nPos;
  if (info.fMask & Win32::SIF_TRACKPOS) kept.nTrackPos = info.nTrackPos;
  return true;
}

// The caller sets fMask first to choose which fields are filled; the rest of its structure is left
// untouched.
bool GetScrollInfo(HWND window, int bar, SCROLLINFO* info) noexcept {
  Table& table = GetTable();
  std::lock_guard lock(table.mutex);
  WindowData* data = Find(table, window);
  if (!data || !info || bar != Win32::SB_VERT) return false;
  const SCROLLINFO& kept = data->verticalScroll;
  if (info->fMask & Win32::SIF_RANGE) {
    info->nMin = kept.nMin;
    info->nMax = kept.nMax;
  }
  if (info->fMask & Win32::SIF_PAGE) info->nPage = kept.nPage;
  if (info->fMask & Win32::SIF_POS) info->nPos = kept.nPos;
  if (info->fMask & Win32::SIF_TRACKPOS) info->nTrackPos = kept.nTrackPos;
  return true;
}

HWND GetDesktopWindow() noexcept {
  // No window of the table: an address no handle of it can have.
  static char desktop;
  return reinterpret_cast<HWND>(&desktop);
}

RECT GetWorkArea() noexcept {
  // No taskbar or docked bars: windows may use the whole screen.
  const ScreenSize screen = GetScreenSize();
  return {0, 0, screen.width, screen.height};
}

// A child's rectangle comes back relative to its parent, as stored, and not in screen coordinates.
// The wheel handling in DefWindowProcW relies on this.
bool GetWindowRect(HWND window, RECT* rect) noexcept {
  if (window == GetDesktopWindow() && rect) {
    const ScreenSize screen = GetScreenSize();
    *rect = {0, 0, screen.width, screen.height};
    return true;
  }
  Table& table = GetTable();
  std::lock_guard lock(table.mutex);
  WindowData* data = Find(table, window);
  if (!data || !rect) return false;
  *rect = data->rect;
  return true;
}

// Windows have no border or caption here, so the client area is as large as the window and starts
// at 0, 0.
bool GetClientRect(HWND window, RECT* rect) noexcept {
  if (window == GetDesktopWindow()) return GetWindowRect(window, rect);
  Table& table = GetTable();
  std::lock_guard lock(table.mutex);
  WindowData* data = Find(table, window);
  if (!data || !rect) return false;
  *rect = {0, 0, data->rect.right - data->rect.left, data->rect.bottom - data->rect.top};
  return true;
}

// Adds up the positions on the way to the root: a window at 5, 5 inside a child at 10, 20 gives
// 15, 25. The root's own position is left out, so a root gives 0, 0.
bool GetOffsetInRoot(HWND window, POINT* offset) noexcept {
  Table& table = GetTable();
  std::lock_guard lock(table.mutex);
  WindowData* data = Find(table, window);
  if (!data || !offset) return false;
  POINT p{};
  while (data && (data->style & Win32::WS_CHILD)) {
    p.x += data->rect.left;
    p.y += data->rect.top;
    data = Find(table, data->parent);
  }
  *offset = p;
  return true;
}

bool SetWindowTextW(HWND window, std::wstring_view text) noexcept {
  // The view need not end in a null, but the message passes a C string. This separate copy also
  // stays valid if a handler sets the text again.
  std::wstring stored(text);
  {
    Table& table = GetTable();
    std::lock_guard lock(table.mutex);
    WindowData* data = Find(table, window);
    if (!data) return false;
    data->text = stored;
  }
  SendMessageW(window, Win32::WM_SETTEXT, 0, reinterpret_cast<LPARAM>(stored.c_str()));
  return true;
}

std::wstring GetClassNameW(HWND window) {
  Table& table = GetTable();
  std::lock_guard lock(table.mutex);
  WindowData* data = Find(table, window);
  return data ? data->className : std::wstring();
}

std::wstring GetWindowTextW(HWND window) {
  Table& table = GetTable();
  std::lock_guard lock(table.mutex);
  WindowData* data = Find(table, window);
  return data ? data->text : std::wstring();
}

// Zero can mean an unknown window, an unknown index or a stored zero; the caller cannot tell them
// apart.
std::intptr_t GetWindowLongPtrW(HWND window, int index) noexcept {
  Table& table = GetTable();
  std::lock_guard lock(table.mutex);
  WindowData* data = Find(table, window);
  if (!data) return 0;
  switch (index) {
    case Win32::GWLP_USERDATA: return data->userData;
    case Win32::GWLP_ID: return data->id;
    case Win32::GWL_STYLE: return static_cast<std::intptr_t>(data->style);
    case Win32::GWL_EXSTYLE: return static_cast<std::intptr_t>(data->exStyle);
    case Win32::GWLP_WNDPROC: return reinterpret_cast<std::intptr_t>(data->procedure);
    default: return 0;
  }
}

// Returns the old value. Style bits are replaced as they are, with no message, repaint or
// presenter event, and the parent's child list does not follow a change of WS_CHILD.
std::intptr_t SetWindowLongPtrW(HWND window, int index, std::intptr_t value) noexcept {
  Table& table = GetTable();
  std::lock_guard lock(table.mutex);
  WindowData* data = Find(table, window);
  if (!data) return 0;
  std::intptr_t old = 0;
  switch (index) {
    case Win32::GWLP_USERDATA: old = data->userData; data->userData = value; break;
    case Win32::GWLP_ID: old = data->id; data->id = value; break;
    case Win32::GWL_STYLE:
      old = static_cast<std::intptr_t>(data->style);
      data->style = static_cast<std::uint32_t>(value);
      break;
    case Win32::GWL_EXSTYLE:
      old = static_cast<std::intptr_t>(data->exStyle);
      data->exStyle = static_cast<std::uint32_t>(value);
      break;
    case Win32::GWLP_WNDPROC:
      // A null procedure is refused, as in RegisterClassW, so the window keeps one that can be
      // called.
      if (!value) return 0;
      old = reinterpret_cast<std::intptr_t>(data->procedure);
      data->procedure = reinterpret_cast<WNDPROC>(value);
      break;
    default: return 0;
  }
  return old;
}

LRESULT CallWindowProcW(WNDPROC procedure, HWND window, std::uint32_t message, WPARAM wParam,
                        LPARAM lParam) {
  return procedure ? procedure(window, message, wParam, lParam) : 0;
}

LRESULT DefWindowProcW(HWND window, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case Win32::WM_PAINT:
      // Clears the pending area, so a procedure that leaves painting to the default is not asked
      // to paint it again and again.
      ValidateRect(window);
      break;
    case Win32::WM_CLOSE:
      DestroyWindow(window);
      break;
    case Win32::WM_ACTIVATE: {
      // An activated window takes the focus unless one of its own windows has it.
      HWND focus = GetFocus();
      // The low word holds the activation state, so the high word is masked off. With no focus at
      // all, IsChild finds nothing and the window takes it.
      if ((wParam & 0xFFFF) != Win32::WA_INACTIVE && focus != window && !IsChild(window, focus)) SetFocus(window);
      break;
    }
    case Win32::WM_MOUSEWHEEL: {
      // The wheel climbs to the parents until one handles it; its point is
      // in client coordinates, so it moves with each step.
      RECT rect{};
      // The position relative to the parent is just the shift needed: 5, 5 in a child at 10, 20
      // becomes 15, 25 for the parent. The climb ends at a window without WS_CHILD.
      if ((GetWindowLongPtrW(window, Win32::GWL_STYLE) & Win32::WS_CHILD) && GetWindowRect(window, &rect)) {
        return SendMessageW(GetParent(window), message, wParam,
                            MakePointParam(PointParamX(lParam) + rect.left, PointParamY(lParam) + rect.top));
      }
      break;
    }
    case Win32::WM_SYSCOMMAND:
      // The low four bits of the command are reserved by Windows and must be masked off before
      // comparing. A drag begun in a child moves its root.
      if ((wParam & 0xFFF0) == Win32::SC_MOVE) PresenterEvents::BeginDrag(GetAncestorRoot(window));
      break;
    default:
      break;
  }
  return 0;
}

// Finds the deepest visible window under a point given in the first window's client coordinates.
// Gives null if that window is hidden or the point is outside it. Disabled windows are found too.
HWND ChildWindowFromPoint(HWND window, POINT point) noexcept {
  Table& table = GetTable();
  std::lock_guard lock(table.mutex);
  WindowData* data = Find(table, window);
  if (!data || !(data->style & Win32::WS_VISIBLE)) return nullptr;
  // Right and bottom are excluded, so a width of 100 accepts x from 0 to 99 and two windows side
  // by side do not both claim the shared edge.
  auto inside = [](const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; };
  RECT client{0, 0, data->rect.right - data->rect.left, data->rect.bottom - data->rect.top};
  if (!inside(client, point)) return nullptr;
  for (;;) {
    WindowData* hit = nullptr;
    for (auto it = data->children.rbegin(); it != data->children.rend(); ++it) {  // topmost first
      WindowData* child = Find(table, *it);
      // The region is in the child's own coordinates, so the point is shifted first. A point
      // outside it falls through to the siblings. The null test guards the reads that follow.
      bool inRegion = !child || !child->hasRegion ||
                      inside(child->region, {point.x - child->rect.left, point.y - child->rect.top});
      if (child && (child->style & Win32::WS_VISIBLE) && inside(child->rect, point) && inRegion) {
        hit = child;
        break;
      }
    }
    // No child was hit, so the window reached so far is the answer.
    if (!hit) return data->handle;
    // The point must move into the hit window's coordinates before its children are tested: 50, 40
    // over a child at 30, 20 becomes 20, 20.
    point.x -= hit->rect.left;
    point.y -= hit->rect.top;
    data = hit;
  }
}

}  // namespace Platform
