// The presenter's event thread: X events turned into the window system's
// messages, the keyboard map and the window drag's motion.
#include <poll.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/window/headless.h"
#include "platform/window/message_loop.h"
#include "platform/window/window.h"
#include "platform/window/x11/keys.h"
#include "platform/window/x11/xcb_presenter.h"
#include "platform/window/x11/xcb_reply.h"

namespace Platform::X11 {

using namespace Win32;

// Fetches the whole table from the server before taking the lock, so KeysymOf in another thread
// does not wait for the round trip. Handle calls it again when the keyboard mapping changes.
void XcbPresenter::ReadKeyboardMapping() {
  const xcb_setup_t* setup = xcb_get_setup(connection_);
  // Both ends are included: keycodes 8 to 255 give 248, which still fits the byte the request
  // takes.
  auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
  Reply<xcb_get_keyboard_mapping_reply_t> reply(xcb_get_keyboard_mapping_reply(
      connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, count), nullptr));
  // On failure the previous table stays in use.
  if (!reply) return;
  const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply.get());
  int length = xcb_get_keyboard_mapping_keysyms_length(reply.get());
  std::lock_guard lock(mutex_);
  minKeycode_ = setup->min_keycode;
  keysymsPerCode_ = reply->keysyms_per_keycode;
  // Copied, because the symbols lie inside the reply, which is freed on return.
  keysyms_.assign(keysyms, keysyms + length);
}

// The table is one flat array with keysymsPerCode_ entries for each key. With a first code of 8
// and 7 entries per key, code 38 starts at 30 * 7 = 210: entry 210 is the plain symbol and 211 the
// shifted one. Returns 0 for a code outside the table or before a table was read.
std::uint32_t XcbPresenter::KeysymOf(xcb_keycode_t code, std::uint16_t state) const {
  std::lock_guard lock(mutex_);
  if (code < minKeycode_ || keysymsPerCode_ == 0) return 0;
  std::size_t row = static_cast<std::size_t>(code - minKeycode_) * keysymsPerCode_;
  if (row >= keysyms_.size()) return 0;
  bool shift = (state & XCB_MOD_MASK_SHIFT) != 0;
  std::uint32_t plain = keysyms_[row];
  std::uint32_t shifted = keysymsPerCode_ > 1 ? keysyms_[row + 1] : 0;
  if (!shift) return plain;
  if (shifted) return shifted;
  // A key with one symbol: shift gives the capital of a letter.
  return plain >= 'a' && plain <= 'z' ? plain - 'a' + 'A' : plain;
}

// Makes the poll in Run return at once instead of at its timeout. Run reads the same eight bytes
// back.
void XcbPresenter::Wake() {
  std::uint64_t one = 1;
  [[maybe_unused]] auto written = write(wakeFd_, &one, sizeof one);
}

// Each round handles what is queued, checks the connection, sends pending requests and then
// sleeps. It ends when stop_ is set or the connection is lost; after stop_ is set, Wake spares the
// wait for the timeout.
void XcbPresenter::Run() {
  pollfd fds[2] = {{xcb_get_file_descriptor(connection_), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
  while (!stop_) {
    // The queue is emptied before sleeping because xcb may already hold events in memory, which
    // poll on the socket cannot see. Each event is allocated by xcb and freed here, so Handle must
    // not keep the pointer.
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      Handle(event);
      std::free(event);
    }
    // A null event means either an empty queue or a broken connection; only this call tells them
    // apart.
    if (xcb_connection_has_error(connection_)) {
      ReportConnectionLost();
      return;
    }
    // Requests made by the handlers may still sit in xcb's buffer and would otherwise wait there
    // during the sleep.
    xcb_flush(connection_);
    // Events another thread's reply read off the socket wake nobody: look again
    // now and then.
    if (poll(fds, 2, 100) > 0 && (fds[1].revents & POLLIN)) {
      // Takes the wake-up off the descriptor; left unread, it would make each later poll return
      // immediately.
      std::uint64_t count = 0;
      [[maybe_unused]] auto got = read(wakeFd_, &count, sizeof count);
    }
  }
}

void XcbPresenter::Handle(xcb_generic_event_t* event) {
  // The top bit marks events sent by another client. It is masked here so that both kinds reach
  // the same case, and tested again for XCB_CONFIGURE_NOTIFY.
  switch (event->response_type & 0x7F) {
    case XCB_EXPOSE: {
      auto* expose = reinterpret_cast<xcb_expose_event_t*>(event);
      if (HWND window = WindowOf(expose->window)) {
        // X gives a position and a size, RECT wants edges: x 10 with width 50 becomes left 10 and
        // right 60.
        RECT rect{expose->x, expose->y, expose->x + expose->width, expose->y + expose->height};
        if (IsComposited(window)) {
          Compose(window);  // its content is ours, not painted by the window
        } else {
          InvalidateRect(window, &rect);
        }
      }
      break;
    }
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
      // Press and release events share one layout in xcb, so one cast serves both, as it does for
      // keys and for focus in and out.
      OnButton(*reinterpret_cast<xcb_button_press_event_t*>(event), (event->response_type & 0x7F) == XCB_BUTTON_PRESS);
      break;
    case XCB_MOTION_NOTIFY:
      OnMotion(*reinterpret_cast<xcb_motion_notify_event_t*>(event));
      break;
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
      OnKey(*reinterpret_cast<xcb_key_press_event_t*>(event), (event->response_type & 0x7F) == XCB_KEY_PRESS);
      break;
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT: {
      auto* focus = reinterpret_cast<xcb_focus_in_event_t*>(event);
      // Grabs and the pointer's own focus do not change which window is active.
      if (focus->mode != XCB_NOTIFY_MODE_NORMAL && focus->mode != XCB_NOTIFY_MODE_WHILE_GRABBED) break;
      if (focus->detail == XCB_NOTIFY_DETAIL_POINTER) break;
      if (HWND window = WindowOf(focus->event)) {
        bool in = (event->response_type & 0x7F) == XCB_FOCUS_IN;
        PostMessageW(window, WM_ACTIVATE, in ? WA_ACTIVE : WA_INACTIVE, 0);
      }
      break;
    }
    case XCB_CLIENT_MESSAGE: {
      auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
      // The window manager asks for a close with this message instead of destroying the window.
      // WM_CLOSE passes the request on, and the window decides.
      if (message->type == wmProtocols_ && message->data.data32[0] == wmDeleteWindow_) {
        if (HWND window = WindowOf(message->window)) PostMessageW(window, WM_CLOSE, 0, 0);
      }
      break;
    }
    case XCB_CONFIGURE_NOTIFY: {
      // Only the window manager's synthetic notices carry root coordinates.
      if (!(event->response_type & 0x80)) break;
      auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event);
      HWND window = nullptr;
      {
        // The new rectangle is stored first and the lock released before SetWindowPos is called.
        // The map is keyed by HWND, so the X id has to be searched for.
        std::lock_guard lock(mutex_);
        for (auto& [hwnd, shown] : shown_) {
          if (shown.id != configure->window) continue;
          shown.rect = {configure->x, configure->y, configure->x + configure->width, configure->y + configure->height};
          window = hwnd;
        }
      }
      if (window) SetWindowPos(window, configure->x, configure->y, configure->width, configure->height, 0);
      break;
    }
    case XCB_MAPPING_NOTIFY:
      if (reinterpret_cast<xcb_mapping_notify_event_t*>(event)->request == XCB_MAPPING_KEYBOARD) {
        ReadKeyboardMapping();
      }
      break;
    default:
      break;
  }
}

// The end of a drag is tested before the window lookup, so it works whichever window the release
// is reported for. Buttons other than 1, 4 and 5 are dropped.
void XcbPresenter::OnButton(const xcb_button_press_event_t& event, bool press) {
  if (!press && event.detail == XCB_BUTTON_INDEX_1 && dragging_) {
    EndDrag();  // the drag takes the release, as Win32's move loop does
    return;
  }
  HWND window = WindowOf(event.event);
  if (!window) return;
  switch (event.detail) {
    case XCB_BUTTON_INDEX_1: {
      if (press) {
        bool activates = false;
        {
          std::lock_guard lock(mutex_);
          auto it = shown_.find(window);
          activates = it != shown_.end() && it->second.activates;
        }
        if (activates) {
          // The focus is asked for before the click is passed on. The event's own time lets the
          // server ignore the request if the focus has changed more recently.
          xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_PARENT, event.event, event.time);
          xcb_flush(connection_);
        }
      }
      InjectMouse(window, press ? WM_LBUTTONDOWN : WM_LBUTTONUP, event.event_x, event.event_y);
      break;
    }
    case XCB_BUTTON_INDEX_4:
    case XCB_BUTTON_INDEX_5:
      // X reports a wheel notch as a press and a release of button 4 (up) or 5 (down); counting
      // the press alone gives one step per notch.
      if (press) InjectMouseWheel(window, event.detail == XCB_BUTTON_INDEX_4 ? WHEEL_DELTA : -WHEEL_DELTA, event.event_x, event.event_y);
      break;
    default:
      break;
  }
}

// During a drag the motion moves the window and is not passed on as a mouse message.
void XcbPresenter::OnMotion(const xcb_motion_notify_event_t& event) {
  if (dragging_) {
    HWND window = nullptr;
    RECT moved{};
    {
      std::lock_guard lock(mutex_);
      auto it = shown_.find(drag_.window);
      if (it == shown_.end()) return;
      // Measured from where the drag began, not from the last event, so skipped motions add no
      // error. With the pointer at 400 and the window's left edge at 100 at the start, a pointer
      // at 430 puts the edge at 130.
      std::int32_t dx = event.root_x - drag_.pointerX;
      std::int32_t dy = event.root_y - drag_.pointerY;
      moved = {drag_.start.left + dx, drag_.start.top + dy, drag_.start.right + dx, drag_.start.bottom + dy};
      const std::uint32_t values[] = {static_cast<std::uint32_t>(moved.left), static_cast<std::uint32_t>(moved.top)};
      xcb_configure_window(connection_, it->second.id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
      // Stored under the same lock as the move request, so that code reading shown_ sees the new
      // place.
      it->second.rect = moved;
      window = drag_.window;
    }
    xcb_flush(connection_);
    // SWP_NOSIZE makes the two zero sizes ignored.
    SetWindowPos(window, moved.left, moved.top, 0, 0, SWP_NOSIZE);
    return;
  }
  if (HWND window = WindowOf(event.event)) InjectMouse(window, WM_MOUSEMOVE, event.event_x, event.event_y);
}

// One key press can give two kinds of message: WM_KEYDOWN with the virtual key, then WM_CHAR with
// the typed character. Either is left out when its lookup gives 0, and a release gives only
// WM_KEYUP.
void XcbPresenter::OnKey(const xcb_key_press_event_t& event, bool press) {
  HWND window = WindowOf(event.event);
  if (!window) return;
  std::uint32_t keysym = KeysymOf(event.detail, event.state);
  std::uint32_t virtualKey = VirtualKeyOfKeysym(keysym);
  if (virtualKey) InjectKey(window, press ? WM_KEYDOWN : WM_KEYUP, virtualKey);
  if (!press) return;
  char32_t character = CharacterOfKeysym(keysym);
  if (!character) return;
  // Ctrl with a letter types its control character, as on Win32 (Ctrl+A is 1).
  if ((event.state & XCB_MOD_MASK_CONTROL) && ((character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z'))) {
    // Keeps the low five bits, so both cases give the same code: 'a' (0x61) and 'A' (0x41) become
    // 1, 'z' becomes 26.
    character &= 0x1F;
  }
  if (character < 0x10000) {
    InjectKey(window, WM_CHAR, character);
  } else {  // a surrogate pair, as Win32 sends it
    // U+1F600 leaves 0xF600: the upper part 0x3D gives 0xD83D and the lower ten bits 0x200 give
    // 0xDE00. The high half must be sent first.
    character -= 0x10000;
    InjectKey(window, WM_CHAR, 0xD800 + (character >> 10));
    InjectKey(window, WM_CHAR, 0xDC00 + (character & 0x3FF));
  }
}

}  // namespace Platform::X11
