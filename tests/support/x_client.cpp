/*
 * Acts on an X server as a separate client, so a test can work a program's windows from outside
 * and see what the screen really shows. Input goes in through the XTEST extension; window state,
 * properties and pixels come back through replies, which are null when a request fails and then
 * turn into an empty or zero result. Calls that change something end in Sync, so the server has
 * handled them before the caller goes on. The waiting methods repeat the plain queries until they
 * succeed or the time is up. The free functions at the end compare images and load them from
 * files.
 */
#include "support/x_client.h"

#include "support/file_text.h"
#include "support/poll_until.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace X11Test {

namespace {

// xcb allocates replies with malloc and leaves them to the caller, so they must be released with
// free, not delete.
struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// Needs four bytes from the offset on. Going through unsigned char keeps a byte such as 0x80 from
// being sign-extended to 0xFFFFFF80 and spoiling the higher bytes.
std::uint32_t BigEndian32(const std::string& data, std::size_t offset) {
  auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(data[offset + i])); };
  return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

}  // namespace

XClient::XClient(const std::string& display) {
  int screenNumber = 0;
  connection_ = xcb_connect(display.c_str(), &screenNumber);
  // xcb_connect gives a connection object even when it fails, so the error is asked for
  // separately, and the destructor has something to disconnect in both cases.
  if (xcb_connection_has_error(connection_)) return;
  auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
  // The screen number comes from the display name: ":0.1" gives 1, so the iterator moves on once
  // and root_ is the second screen's root.
  for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
  root_ = screens.data->root;
}

XClient::~XClient() { xcb_disconnect(connection_); }

bool XClient::Connected() const { return !xcb_connection_has_error(connection_) && root_ != 0; }

void XClient::MovePointer(std::int32_t x, std::int32_t y) {
  // The detail 0 makes the motion absolute, so x and y are positions on the root window.
  xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, static_cast<std::int16_t>(x),
                      static_cast<std::int16_t>(y), 0);
  Sync();
}

// Acts wherever the pointer is at that moment, so move the pointer first.
void XClient::Button(std::uint8_t button, bool press) {
  xcb_test_fake_input(connection_, press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE,
                      0, 0, 0);
  Sync();
}

// XTEST takes keycodes, not keysyms, so the server's keyboard table is searched for a key that
// gives the keysym. Returns false, with nothing injected, when there is none.
bool XClient::Key(std::uint32_t keysym, bool press) {
  const xcb_setup_t* setup = xcb_get_setup(connection_);
  auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
  Reply<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
      connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, count), nullptr));
  if (!mapping) return false;
  const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
  int length = xcb_get_keyboard_mapping_keysyms_length(mapping.get());
  // The table has one row per keycode, and only the first entry of a row, the symbol without
  // modifiers, is compared; a symbol that needs Shift is not found. With min_keycode 8 and 7
  // symbols per key, a match at i = 210 is row 30, so keycode 38.
  for (int i = 0; i < length; i += mapping->keysyms_per_keycode) {
    if (keysyms[i] != keysym) continue;
    auto code = static_cast<std::uint8_t>(setup->min_keycode + i / mapping->keysyms_per_keycode);
    xcb_test_fake_input(connection_, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                        0);
    Sync();
    return true;
  }
  return false;
}

// The position is relative to the window. Geometry is reported relative to the parent, so the sum
// is a screen position when the window is a direct child of the root.
void XClient::Click(std::uint32_t window, std::int32_t x, std::int32_t y) {
  const WindowState state = State(window);
  MovePointer(state.x + x, state.y + y);
  Button(1, true);
  Button(1, false);
  Sync();
}

// The release is sent only if the press was, so an unmapped keysym injects nothing.
bool XClient::PressKey(std::uint32_t keysym) { return Key(keysym, true) && Key(keysym, false); }

WindowState XClient::State(std::uint32_t window) {
  WindowState state;
  Reply<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr));
  Reply<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
  // A window that is already gone gives no reply; the caller then gets a default WindowState.
  if (!attributes || !geometry) return state;
  state.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
  state.overrideRedirect = attributes->override_redirect != 0;
  state.depth = geometry->depth;
  state.x = geometry->x;
  state.y = geometry->y;
  state.width = geometry->width;
  state.height = geometry->height;
  return state;
}

// Reads the whole window. The result is empty when the server refuses, as it does for a window
// that is not viewable.
Platform::Image XClient::Read(std::uint32_t window) {
  WindowState state = State(window);
  Reply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
      connection_,
      xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, static_cast<std::uint16_t>(state.width),
                    static_cast<std::uint16_t>(state.height), ~0u),
      nullptr));
  // Each pixel must take four bytes: a 100 by 50 window needs 20000. A server format with smaller
  // pixels ends here instead of being read past its end.
  if (!reply || xcb_get_image_data_length(reply.get()) < state.width * state.height * 4) return {};
  Platform::Image image(state.width, state.height);
  const auto* pixels = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(reply.get()));
  for (std::int32_t i = 0; i < state.width * state.height; ++i) {
    // Without 32-bit depth the top byte carries no alpha, so it is set to opaque: 0x00102030
    // becomes 0xFF102030.
    image.Data()[i] = state.depth == 32 ? pixels[i] : (pixels[i] | 0xFF000000u);
  }
  return image;
}

// Puts a black window over the area. It belongs to this connection: it stays until it is unmapped
// or the client disconnects.
std::uint32_t XClient::Cover(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
  xcb_window_t id = xcb_generate_id(connection_);
  // The values must stand in the order of their mask bits, back pixel before override-redirect.
  // Override-redirect keeps a window manager from moving or framing the window.
  const std::uint32_t values[] = {screens.data->black_pixel, 1};
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, id, root_, static_cast<std::int16_t>(x),
                    static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width),
                    static_cast<std::uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screens.data->root_visual,
                    XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
  xcb_map_window(connection_, id);
  Sync();
  return id;
}

Platform::Image XClient::ReadScreen() { return Read(root_); }

// Takes the selection by which a compositing manager of screen 0 makes itself known; no
// compositing is done. The owner window is never mapped, but has to exist because a selection is
// lost with its owner.
bool XClient::ClaimCompositor() {
  auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
  xcb_window_t owner = xcb_generate_id(connection_);
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, owner, root_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    screens.data->root_visual, 0, nullptr);
  const std::uint32_t selection = Atom("_NET_WM_CM_S0");
  xcb_set_selection_owner(connection_, owner, selection, XCB_CURRENT_TIME);
  // Setting the owner has no reply, so the server is asked who holds the selection now.
  Reply<xcb_get_selection_owner_reply_t> reply(
      xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, selection), nullptr));
  return reply && reply->owner == owner;
}

void XClient::Unmap(std::uint32_t window) {
  xcb_unmap_window(connection_, window);
  Sync();
}

std::uint32_t XClient::Atom(const char* name) {
  // The 0 lets the server create a name it does not know yet, so the result is XCB_ATOM_NONE only
  // when the request fails.
  Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Asks the window to close the way a window manager does; the program decides what follows, so the
// window may still be there on return.
void XClient::Close(std::uint32_t window) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = Atom("WM_PROTOCOLS");
  message.data.data32[0] = Atom("WM_DELETE_WINDOW");
  message.data.data32[1] = XCB_CURRENT_TIME;
  // With an empty event mask the message goes to the client that created the window.
  xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
  Sync();
}

std::string XClient::Property(std::uint32_t window, std::uint32_t property, std::uint32_t type) {
  // Titles and ids are short; a longer value is cut.
  constexpr std::uint32_t kLongest = 4096;
  // The length is counted in units of four bytes: 4096 / 4 = 1024 units.
  Reply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(connection_, xcb_get_property(connection_, 0, window, property, type, 0, kLongest / 4),
                             nullptr));
  // A missing property, or one of another type, comes back with a different type and counts as
  // empty.
  if (!reply || reply->type != type) return {};
  const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
  return std::string(bytes, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

std::string XClient::Title(std::uint32_t window) {
  std::string title = Property(window, Atom("_NET_WM_NAME"), Atom("UTF8_STRING"));
  // Older programs set only WM_NAME; it is read just when the UTF-8 title is missing or empty.
  return title.empty() ? Property(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING) : title;
}

std::uint32_t XClient::Pid(std::uint32_t window) {
  const std::string value = Property(window, Atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
  std::uint32_t pid = 0;
  // Anything but exactly four bytes leaves the pid 0, which FindTopLevel takes as a window that
  // names no process.
  if (value.size() == sizeof pid) std::memcpy(&pid, value.data(), sizeof pid);
  return pid;
}

// The property holds two strings, instance and class, each ended by a zero byte; both stay in the
// result, zeros included.
std::string XClient::WmClass(std::uint32_t window) { return Property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING); }

// The server lists the root's children from bottom to top, an order FindTopLevel relies on.
std::vector<std::uint32_t> XClient::TopLevels() {
  Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr));
  if (!tree) return {};
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  return std::vector<std::uint32_t>(children, children + xcb_query_tree_children_length(tree.get()));
}

std::uint32_t XClient::FindTopLevel(const std::string& title, std::uint32_t pid) {
  const std::vector<std::uint32_t> windows = TopLevels();
  std::uint32_t unclaimed = 0;
  // Goes from the top down, so the uppermost match wins. With a pid, a window of that process is
  // preferred, and one without a pid is the fallback. For pid 42 and matching windows owned, from
  // the top, by 7, 0 and 42, the first is skipped, the second remembered and the third returned. A
  // window that names another process is never returned.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    const std::uint32_t window = *it;
    if (!State(window).viewable || Title(window) != title) continue;
    if (pid == 0) return window;
    const std::uint32_t owner = Pid(window);
    if (owner == pid) return window;
    if (owner == 0 && unclaimed == 0) unclaimed = window;
  }
  return unclaimed;
}

std::uint32_t XClient::TopmostViewable() {
  Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr));
  if (!tree) return 0;
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  for (int i = xcb_query_tree_children_length(tree.get()) - 1; i >= 0; --i) {
    if (State(children[i]).viewable) return children[i];
  }
  return 0;
}

std::uint32_t XClient::WaitForTopLevel(const std::string& title, std::chrono::milliseconds bound, std::uint32_t pid) {
  std::uint32_t window = 0;
  // Each attempt overwrites the result, so after a wait in vain it is 0.
  TestSupport::PollUntil([&] { return (window = FindTopLevel(title, pid)) != 0; }, bound);
  return window;
}

Platform::Image XClient::WaitUntilShows(std::uint32_t window, const std::function<bool(const Platform::Image&)>& shows,
                                        std::chrono::milliseconds bound) {
  Platform::Image image;
  const bool shown = TestSupport::PollUntil(
      [&] {
        // The image that passed the test is the one returned; reading again could catch a later
        // state. An empty read is not shown to the test.
        image = Read(window);
        return image.Width() > 0 && shows(image);
      },
      bound);
  return shown ? image : Platform::Image();
}

bool XClient::WaitForPixel(std::uint32_t window, std::int32_t x, std::int32_t y,
                           const std::function<bool(std::uint32_t)>& test, std::uint32_t& last,
                           std::chrono::milliseconds bound) {
  return TestSupport::PollUntil(
      [&] {
        const Platform::Image image = Read(window);
        // A failed read has size 0 and so counts as not yet, leaving the last colour seen in
        // place.
        if (x >= image.Width() || y >= image.Height()) return false;
        last = image.Pixel(x, y);
        return test(last);
      },
      bound);
}

// The server handles a client's requests in order, so once this small query is answered,
// everything sent before it has been handled. The answer itself is not used.
void XClient::Sync() { std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }

bool ShowsArea(const Platform::Image& shown, std::int32_t x, std::int32_t y, const Platform::Image& expected,
               std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height, int tolerance) {
  // An area that reaches outside either image is a mismatch, so no pixel beyond an edge is read.
  if (x < 0 || y < 0 || left < 0 || top < 0 || x + width > shown.Width() || y + height > shown.Height() ||
      left + width > expected.Width() || top + height > expected.Height()) {
    return false;
  }
  for (std::int32_t row = 0; row < height; ++row) {
    for (std::int32_t column = 0; column < width; ++column) {
      const std::uint32_t a = shown.Pixel(x + column, y + row), b = expected.Pixel(left + column, top + row);
      // Compares the three colour bytes and leaves out alpha. 0xFF102030 and 0x00122030 differ by
      // 2 in one channel, so they match with tolerance 2 and not with 1.
      for (int shift = 0; shift < 24; shift += 8) {
        const int difference = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (difference > tolerance || -difference > tolerance) return false;
      }
    }
  }
  return true;
}

Platform::Image ReadXwdFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  constexpr std::size_t kFields = 25;
  if (data.size() < kFields * 4) return {};
  auto field = [&](std::size_t index) { return BigEndian32(data, index * 4); };
  std::uint32_t headerSize = field(0);
  std::uint32_t depth = field(3);
  auto width = static_cast<std::int32_t>(field(4));
  auto height = static_cast<std::int32_t>(field(5));
  bool msbFirst = field(7) != 0;
  std::uint32_t bitsPerPixel = field(11);
  std::uint32_t bytesPerLine = field(12);
  std::uint32_t colours = field(19);
  // The pixels follow the header and a colour table of 12 bytes an entry: a 160-byte header and
  // 256 colours put them at 160 + 3072 = 3232.
  std::size_t pixelsAt = headerSize + static_cast<std::size_t>(colours) * 12;
  if (field(1) != 7 || bitsPerPixel != 32 || width <= 0 || height <= 0 ||
      data.size() < pixelsAt + static_cast<std::size_t>(bytesPerLine) * height) {
    return {};
  }
  Platform::Image image(width, height);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      // Rows are stepped by the stored line length, which may include padding. With 416 bytes a
      // line, column 3 of row 2 is 832 + 12 = 844 bytes into the pixels.
      std::size_t at = pixelsAt + static_cast<std::size_t>(y) * bytesPerLine + static_cast<std::size_t>(x) * 4;
      std::uint32_t pixel = BigEndian32(data, at);
      // The bytes were read as most significant first; for the other order they are turned round:
      // 30 20 10 00 is read as 0x30201000 and becomes 0x00102030.
      if (!msbFirst) pixel = __builtin_bswap32(pixel);
      image.Data()[y * width + x] = depth == 32 ? pixel : (pixel | 0xFF000000u);
    }
  }
  return image;
}

Platform::Image ReadPngFile(const std::string& path) {
  const std::string bytes = TestSupport::ReadFile(path);
  Platform::Image image;
  Platform::DecodePng(bytes.data(), bytes.size(), image);
  return image;
}

}  // namespace X11Test
