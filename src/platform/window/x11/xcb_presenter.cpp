/*
 * Mirrors the window system's top-level windows onto an X display: it opens the connection,
 * creates an X window when a window is first shown, and copies painted pixels to it. Connect must
 * succeed before Start, which publishes the DPI and screen size, installs the presenter and starts
 * the event thread. From then on the window system reports changes, paints and drags, and these
 * methods turn them into xcb requests. Window and drag state is shared with the event thread under
 * mutex_. Pixels go straight to the X window, or through Compose where the presenter blends a
 * layered window itself.
 */
#include "platform/window/x11/xcb_presenter.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>  // program_invocation_short_name
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/machine/machine_text.h"
#include "platform/window/headless.h"
#include "platform/window/window.h"
#include "platform/window/x11/server_dpi.h"
#include "platform/window/x11/xcb_reply.h"

namespace Platform::X11 {

using namespace Win32;

namespace {

// Both kinds of window made in CreateXWindow select these events. The server sends only what is
// selected, so handling a further kind of input needs its bit here.
constexpr std::uint32_t kEvents = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS |
                                  XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
                                  XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
                                  XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
// The fixed part of a PutImage request, which counts against the request limit along with the
// pixels.
constexpr std::uint32_t kPutImageHeaderBytes = 24;

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Depth and storage size differ: a depth of 24 is commonly stored in 32 bits. A depth the server
// does not list gives 0, which fails the callers' comparison with 32.
std::uint8_t BitsPerPixel(const xcb_setup_t* setup, std::uint8_t depth) {
  for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
    if (it.data->depth == depth) return it.data->bits_per_pixel;
  }
  return 0;
}

}  // namespace

std::unique_ptr<Presenter> StartPresenter(const std::string& display, std::string& error, ConnectionLost onLost) {
  auto presenter = std::make_unique<XcbPresenter>();
  // On failure the unique_ptr destroys the half-made presenter, and its destructor releases
  // whatever Connect had acquired.
  if (!presenter->Connect(display, error)) return nullptr;
  presenter->Start(std::move(onLost));
  return presenter;
}

XcbPresenter::~XcbPresenter() {
  if (!connection_) return;
  // The thread exists only after Start; when Connect failed there is nothing to uninstall or join.
  if (thread_.joinable()) {
    // Uninstalled first, so the window system stops calling in before the X windows go. stop_ is
    // set before Wake so that the woken thread finds it set.
    SetWindowPresenter(nullptr);
    stop_ = true;
    Wake();
    thread_.join();
  }
  // The event thread has been joined by now, so the map is walked without mutex_.
  for (auto& [window, shown] : shown_) {
    xcb_free_gc(connection_, shown.gc);
    xcb_destroy_window(connection_, shown.id);
  }
  if (argbColormap_) xcb_free_colormap(connection_, argbColormap_);
  xcb_flush(connection_);
  xcb_disconnect(connection_);
  if (wakeFd_ >= 0) close(wakeFd_);
}

bool XcbPresenter::Connect(const std::string& display, std::string& error) {
  int screenNumber = 0;
  // xcb_connect returns an object even when it fails, so failure is asked for separately and the
  // object still has to be disconnected by the destructor.
  connection_ = xcb_connect(display.empty() ? nullptr : display.c_str(), &screenNumber);
  // Kept for messages only. DISPLAY may be unset, and a null pointer must not reach std::string.
  const char* name = display.empty() ? std::getenv("DISPLAY") : display.c_str();
  displayName_ = name ? name : "";
  if (xcb_connection_has_error(connection_)) {
    error = "cannot open the X display \"" + displayName_ + "\"";
    return false;
  }
  const xcb_setup_t* setup = xcb_get_setup(connection_);
  auto screens = xcb_setup_roots_iterator(setup);
  // The screen number comes from the display name: ":0.1" gives 1 and moves one step past the
  // first screen.
  for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
  screen_ = screens.rem ? screens.data : nullptr;
  // PutImage sends one 32-bit word per pixel, so a screen that packs its pixels otherwise is
  // refused here.
  if (!screen_ || BitsPerPixel(setup, screen_->root_depth) != 32) {
    error = "the X display needs a screen of 32 bits per pixel";
    return false;
  }
  constexpr bool littleEndian = std::endian::native == std::endian::little;
  // True when server and machine disagree on byte order, as with a most-significant-first server
  // and a little-endian machine.
  swapBytes_ = (setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) != littleEndian;
  // Takes the first TrueColor visual of depth 32. argbVisual_ stays 0 when there is none, and
  // layered windows are then blended by the presenter.
  for (auto depths = xcb_screen_allowed_depths_iterator(screen_); depths.rem && !argbVisual_;
       xcb_depth_next(&depths)) {
    if (depths.data->depth != 32 || BitsPerPixel(setup, 32) != 32) continue;
    for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
      if (visuals.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR) {
        argbVisual_ = visuals.data->visual_id;
        break;
      }
    }
  }
  if (argbVisual_) {
    // A window whose visual differs from its parent's needs a colormap made for that visual; all
    // ARGB windows share this one.
    argbColormap_ = xcb_generate_id(connection_);
    xcb_create_colormap(connection_, XCB_COLORMAP_ALLOC_NONE, argbColormap_, screen_->root, argbVisual_);
  }
  // xcb gives the limit in units of four bytes: 65535 units are 262140 bytes.
  maxRequestBytes_ = xcb_get_maximum_request_length(connection_) * 4;
  wmProtocols_ = Atom("WM_PROTOCOLS");
  wmDeleteWindow_ = Atom("WM_DELETE_WINDOW");
  motifHints_ = Atom("_MOTIF_WM_HINTS");
  netWmName_ = Atom("_NET_WM_NAME");
  netWmPid_ = Atom("_NET_WM_PID");
  // WM_CLASS: the instance (the program's name) and the class, each ended by NUL.
  const std::string instance = program_invocation_short_name;
  std::string className = instance;
  if (!className.empty()) className[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(className[0])));
  // The NULs are added as characters so that size() counts them: "setup" makes "setup", NUL,
  // "Setup", NUL, 12 bytes.
  wmClass_ = instance + '\0' + className + '\0';
  utf8String_ = Atom("UTF8_STRING");
  // Each screen has its own selection; for screen 0 the name is _NET_WM_CM_S0.
  compositorSelection_ = Atom(("_NET_WM_CM_S" + std::to_string(screenNumber)).c_str());
  ReadDpi();
  ReadKeyboardMapping();
  wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeFd_ < 0) {
    error = "cannot make the presenter's wake-up descriptor";
    return false;
  }
  return true;
}

// The thread starts last because it runs on this object at once: the callback and everything
// Connect read must already be in place.
void XcbPresenter::Start(ConnectionLost onLost) {
  onLost_ = std::move(onLost);
  SetScreenDpi(dpi_);
  SetScreenSize({screen_->width_in_pixels, screen_->height_in_pixels});
  SetWindowPresenter(this);
  thread_ = std::thread(&XcbPresenter::Run, this);
}

// Waits for the server's answer, so it is used during Connect and the results are kept. The 0 asks
// the server to create a name it does not know yet; without a reply the result is XCB_ATOM_NONE.
xcb_atom_t XcbPresenter::Atom(const char* name) {
  Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

void XcbPresenter::ReadDpi() {
  // The length is in four-byte units, so up to 262144 bytes of resources are read.
  Reply<xcb_get_property_reply_t> resources(xcb_get_property_reply(
      connection_,
      xcb_get_property(connection_, 0, screen_->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1 << 16),
      nullptr));
  std::int32_t fromResources = 0;
  // A property that does not exist comes back with format 0 and leaves the resource DPI at 0.
  if (resources && resources->format == 8) {
    // The value is not NUL-terminated, so its length has to be passed along.
    std::string_view text(static_cast<const char*>(xcb_get_property_value(resources.get())),
                          static_cast<std::size_t>(xcb_get_property_value_length(resources.get())));
    fromResources = DpiFromResources(text);
  }
  dpi_ = fromResources ? ScreenDpi{fromResources, fromResources}
                       : DpiFromScreenSize(screen_->width_in_pixels, screen_->height_in_pixels,
                                           screen_->width_in_millimeters, screen_->height_in_millimeters);
}

// Creates the X window and its graphics context but does not map it; TopLevelChanged stores the
// result and maps it. The owner lookup at the end reads shown_, so the caller must hold mutex_.
XcbPresenter::Shown XcbPresenter::CreateXWindow(HWND window, const RECT& rect) {
  auto style = static_cast<std::uint32_t>(GetWindowLongPtrW(window, GWL_STYLE));
  auto exStyle = static_cast<std::uint32_t>(GetWindowLongPtrW(window, GWL_EXSTYLE));
  HWND owner = GetParent(window);
  bool layered = (exStyle & WS_EX_LAYERED) != 0;
  // Borderless popups (owned, layered or tool windows) are ours to place and
  // never get a window manager's frame.
  bool overrideRedirect =
      (style & WS_POPUP) && (owner || (exStyle & (WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE)));
  Shown shown;
  shown.id = xcb_generate_id(connection_);
  shown.rect = rect;
  shown.activates = !(exStyle & (WS_EX_NOACTIVATE | WS_EX_LAYERED));
  // Checked per window: a compositing manager may come or go.
  shown.composited = layered && !(argbVisual_ && CompositorRunning());
  // X rejects a size of zero and carries sizes in 16 bits: an empty window becomes 1 pixel wide,
  // one of 40000 becomes 32767.
  auto width = static_cast<std::uint16_t>(std::clamp(rect.right - rect.left, 1, 32767));
  auto height = static_cast<std::uint16_t>(std::clamp(rect.bottom - rect.top, 1, 32767));
  auto x = static_cast<std::int16_t>(rect.left);
  auto y = static_cast<std::int16_t>(rect.top);
  if (layered && !shown.composited) {
    shown.depth = 32;
    // The values must follow the order of the mask bits. Border pixel and colormap are required
    // because the depth may differ from the root's; leaving them out can make the server refuse
    // the window. Background 0 is fully transparent.
    const std::uint32_t values[] = {0, 0, overrideRedirect ? 1u : 0u, kEvents, argbColormap_};
    xcb_create_window(connection_, 32, shown.id, screen_->root, x, y, width, height, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, argbVisual_,
                      XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK |
                          XCB_CW_COLORMAP,
                      values);
  } else {
    shown.depth = screen_->root_depth;
    // Without a background the server does not clear exposed areas before they are repainted,
    // which avoids flicker.
    const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE, overrideRedirect ? 1u : 0u, kEvents};
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, shown.id, screen_->root, x, y, width, height, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual,
                      XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
  }
  shown.gc = xcb_generate_id(connection_);
  xcb_create_gc(connection_, shown.gc, shown.id, 0, nullptr);
  // The rest are properties for the window manager, which does not manage override-redirect
  // windows.
  if (overrideRedirect) return shown;
  std::string title = Utf16UnitsToUtf8(GetWindowTextW(window));
  auto titleLength = static_cast<std::uint32_t>(title.size());
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, shown.id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      titleLength, title.data());
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, shown.id, netWmName_, utf8String_, 8, titleLength,
                      title.data());
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, shown.id, wmProtocols_, XCB_ATOM_ATOM, 32, 1,
                      &wmDeleteWindow_);
  // Who owns the window, so tools and tests tell this program's windows from
  // others of the same title.
  const auto pid = static_cast<std::uint32_t>(getpid());
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, shown.id, netWmPid_, XCB_ATOM_CARDINAL, 32, 1, &pid);
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, shown.id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                      static_cast<std::uint32_t>(wmClass_.size()), wmClass_.data());
  // Windows of this system have no frame: ask for no decorations.
  const std::uint32_t motif[5] = {2, 0, 0, 0, 0};
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, shown.id, motifHints_, motifHints_, 32, 5, motif);
  // Program-chosen position and size, so the window manager keeps them.
  std::uint32_t sizeHints[18] = {};
  sizeHints[0] = 4 | 8;  // PPosition | PSize
  sizeHints[1] = static_cast<std::uint32_t>(rect.left);
  sizeHints[2] = static_cast<std::uint32_t>(rect.top);
  sizeHints[3] = width;
  sizeHints[4] = height;
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, shown.id, XCB_ATOM_WM_NORMAL_HINTS,
                      XCB_ATOM_WM_SIZE_HINTS, 32, 18, sizeHints);
  // Owned popups have already returned, so this serves owned windows without WS_POPUP. The hint is
  // left out when the owner has no X window yet.
  if (auto ownerShown = shown_.find(owner); owner && ownerShown != shown_.end()) {
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, shown.id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW,
                        32, 1, &ownerShown->second.id);
  }
  return shown;
}

// Brings the X window in line with the window's present position and visibility. Hiding only
// unmaps it, so the same X window and context serve the next show.
void XcbPresenter::TopLevelChanged(HWND window) {
  RECT rect{};
  if (!GetWindowRect(window, &rect)) return;
  bool visible = IsWindowVisible(window);
  bool composited = false;
  {
    std::lock_guard lock(mutex_);
    auto it = shown_.find(window);
    if (!visible) {
      // A window that was never shown gets no X window.
      if (it == shown_.end()) return;
      it->second.visible = false;
      if (it->second.mapped) {
        xcb_unmap_window(connection_, it->second.id);
        it->second.mapped = false;
        xcb_flush(connection_);
      }
    } else {
      if (it == shown_.end()) {
        // The new window already has this rectangle; the branch below sends a request only when an
        // existing one moved or resized.
        it = shown_.emplace(window, CreateXWindow(window, rect)).first;
      } else if (!SameRect(it->second.rect, rect)) {
        const std::uint32_t values[] = {static_cast<std::uint32_t>(rect.left), static_cast<std::uint32_t>(rect.top),
                                        static_cast<std::uint32_t>(std::clamp(rect.right - rect.left, 1, 32767)),
                                        static_cast<std::uint32_t>(std::clamp(rect.bottom - rect.top, 1, 32767))};
        xcb_configure_window(connection_, it->second.id,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                 XCB_CONFIG_WINDOW_HEIGHT,
                             values);
        it->second.rect = rect;
      }
      if (!it->second.visible) {
        it->second.visible = true;
        // Raised only on the change from hidden to visible, so a move keeps the order. If A gets 1
        // and B gets 2, hiding and showing A gives it 3.
        it->second.stacking = ++nextStacking_;
      }
      composited = it->second.composited;
      // A composited window is mapped once it is composed.
      if (!composited && !it->second.mapped) {
        xcb_map_window(connection_, it->second.id);
        it->second.mapped = true;
      }
      xcb_flush(connection_);
    }
  }
  // A composited window is blended itself; a change to any other may alter what blended windows
  // over it show. Both run after the block has released mutex_.
  if (composited) {
    Compose(window);
  } else {
    ComposeAbove(window);
  }
}

void XcbPresenter::TopLevelDestroyed(HWND window) {
  bool wasDragged = false;
  {
    std::lock_guard lock(mutex_);
    auto it = shown_.find(window);
    if (it == shown_.end()) return;
    xcb_free_gc(connection_, it->second.gc);
    xcb_destroy_window(connection_, it->second.id);
    shown_.erase(it);
    // Only noted here: EndDrag locks mutex_ itself, and locking it twice on one thread would
    // deadlock.
    wasDragged = drag_.window == window;
  }
  if (wasDragged) EndDrag();
  xcb_flush(connection_);
  ComposeAbove(window);
}

void XcbPresenter::SurfacePainted(HWND window, const RECT& rect) {
  if (IsComposited(window)) {
    Compose(window);
    return;
  }
  // Only the painted part is read and sent: a turning image paints a small
  // part of the window many times a second.
  RECT client{};
  if (!GetClientRect(window, &client)) return;
  // Clipped to the client area: with a client of 400 by 300, {-10, 20, 500, 100} becomes {0, 20,
  // 400, 100}.
  const RECT painted{std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, client.right),
                     std::min(rect.bottom, client.bottom)};
  if (painted.left >= painted.right || painted.top >= painted.bottom) return;
  // Captured before mutex_ is taken, since this calls into the window system.
  const Image image = CaptureWindow(window, painted);
  RECT onScreen{};
  {
    std::lock_guard lock(mutex_);
    auto it = shown_.find(window);
    // Pixels sent to an unmapped window would be lost; mapping it later brings an expose event.
    if (it == shown_.end() || !it->second.mapped) return;
    PutImage(it->second, image, painted.left, painted.top);
    xcb_flush(connection_);
    const RECT& at = it->second.rect;
    // Moved to root coordinates for ComposeAbove: a window at (100, 50) turns {0, 20, 400, 100}
    // into {100, 70, 500, 150}.
    onScreen = {at.left + painted.left, at.top + painted.top, at.left + painted.right, at.top + painted.bottom};
  }
  ComposeAbove(window, onScreen);
}

// Sends the image in bands of whole rows, each small enough for one request. The rows must lie
// back to back in the image, width words each.
void XcbPresenter::PutImage(const Shown& shown, const Image& image, std::int32_t x, std::int32_t y) {
  if (image.Width() <= 0 || image.Height() <= 0) return;
  auto width = static_cast<std::uint32_t>(image.Width());
  std::uint32_t rowBytes = width * 4;
  // If not even one row fits, nothing is drawn. This also keeps rowsPerBand above 0, without which
  // the loop would never advance.
  if (maxRequestBytes_ < kPutImageHeaderBytes + rowBytes) return;
  // With a limit of 262140 bytes and a width of 1000, a band holds 65 rows; 600 rows take nine
  // full bands and one of 15.
  auto rowsPerBand = static_cast<std::int32_t>((maxRequestBytes_ - kPutImageHeaderBytes) / rowBytes);
  std::vector<std::uint32_t> band;
  for (std::int32_t top = 0; top < image.Height(); top += rowsPerBand) {
    std::int32_t rows = std::min(rowsPerBand, image.Height() - top);
    const std::uint32_t* source = image.Data() + static_cast<std::size_t>(top) * width;
    // Copied so that swapping bytes leaves the caller's image as it was.
    band.assign(source, source + static_cast<std::size_t>(width) * rows);
    if (swapBytes_) {
      for (auto& pixel : band) pixel = __builtin_bswap32(pixel);
    }
    xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, shown.id, shown.gc, static_cast<std::uint16_t>(width),
                  static_cast<std::uint16_t>(rows), static_cast<std::int16_t>(x), static_cast<std::int16_t>(y + top),
                  0, shown.depth, static_cast<std::uint32_t>(band.size() * 4),
                  reinterpret_cast<const std::uint8_t*>(band.data()));
  }
}

void XcbPresenter::BeginDrag(HWND window) {
  xcb_window_t id = 0;
  RECT rect{};
  {
    std::lock_guard lock(mutex_);
    auto it = shown_.find(window);
    // A second drag is refused while one is running, as is a window not on screen.
    if (it == shown_.end() || !it->second.mapped || dragging_) return;
    id = it->second.id;
    rect = it->second.rect;
  }
  // Fetches the pointer afresh and tells whether the left button is down. No reply, as on a broken
  // connection, counts as released.
  auto buttonDown = [this](Reply<xcb_query_pointer_reply_t>& pointer) {
    pointer.reset(xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, screen_->root), nullptr));
    return pointer && (pointer->mask & XCB_KEY_BUT_MASK_BUTTON_1);
  };
  Reply<xcb_query_pointer_reply_t> pointer;
  if (!buttonDown(pointer)) return;  // released before the drag began
  // The grab keeps motion and the release coming to this window even when the pointer leaves it.
  // The replies are awaited without mutex_, so the event thread is not held up.
  Reply<xcb_grab_pointer_reply_t> grab(xcb_grab_pointer_reply(
      connection_,
      xcb_grab_pointer(connection_, 0, id, XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_BUTTON_RELEASE,
                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
      nullptr));
  // The grab fails when another client holds the pointer, for example; no drag starts then.
  if (!grab || grab->status != XCB_GRAB_STATUS_SUCCESS) return;
  {
    std::lock_guard lock(mutex_);
    // Keeps where pointer and window stood before the grab.
    drag_ = {window, pointer->root_x, pointer->root_y, rect};
    dragging_ = true;
  }
  // The release may have come between the first look and the grab.
  Reply<xcb_query_pointer_reply_t> again;
  // dragging_ must be set by now, or EndDrag would return early and leave the pointer grabbed.
  if (!buttonDown(again)) EndDrag();
  // Replies read on this thread may have queued events the loop has not seen.
  Wake();
}

void XcbPresenter::EndDrag() {
  {
    std::lock_guard lock(mutex_);
    // Makes repeated calls harmless: only the first one after a drag began releases the pointer.
    if (!dragging_) return;
    drag_ = {};
    dragging_ = false;
  }
  xcb_ungrab_pointer(connection_, XCB_CURRENT_TIME);
  // Without the flush the release could wait in xcb's buffer while the pointer stays grabbed.
  xcb_flush(connection_);
}

void XcbPresenter::Sync() {
  // The server handles a connection's requests in order, so the reply to this one shows that the
  // earlier ones are done. The answer itself is not used, but the caller has to free it.
  std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
  // Waiting for that reply may have queued events, just as in BeginDrag.
  Wake();
}

std::uint32_t XcbPresenter::XWindowOf(HWND window) const {
  std::lock_guard lock(mutex_);
  auto it = shown_.find(window);
  return it == shown_.end() ? 0 : it->second.id;
}

// The map is keyed by HWND, so this searches it in full. Null is a normal result: an event may
// still arrive for a window already destroyed.
HWND XcbPresenter::WindowOf(xcb_window_t id) const {
  std::lock_guard lock(mutex_);
  for (const auto& [window, shown] : shown_) {
    if (shown.id == id) return window;
  }
  return nullptr;
}

}  // namespace Platform::X11
