#include "support/x_client.h"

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

struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

std::uint32_t BigEndian32(const std::string& data, std::size_t offset) {
  auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(data[offset + i])); };
  return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

}  // namespace

XClient::XClient(const std::string& display) {
  int screenNumber = 0;
  connection_ = xcb_connect(display.c_str(), &screenNumber);
  if (xcb_connection_has_error(connection_)) return;
  auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
  for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
  root_ = screens.data->root;
}

XClient::~XClient() { xcb_disconnect(connection_); }

bool XClient::Connected() const { return !xcb_connection_has_error(connection_) && root_ != 0; }

void XClient::MovePointer(std::int32_t x, std::int32_t y) {
  xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, static_cast<std::int16_t>(x),
                      static_cast<std::int16_t>(y), 0);
  Sync();
}

void XClient::Button(std::uint8_t button, bool press) {
  xcb_test_fake_input(connection_, press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE,
                      0, 0, 0);
  Sync();
}

bool XClient::Key(std::uint32_t keysym, bool press) {
  const xcb_setup_t* setup = xcb_get_setup(connection_);
  auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
  Reply<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
      connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, count), nullptr));
  if (!mapping) return false;
  const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
  int length = xcb_get_keyboard_mapping_keysyms_length(mapping.get());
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

WindowState XClient::State(std::uint32_t window) {
  WindowState state;
  Reply<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr));
  Reply<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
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

Platform::Image XClient::Read(std::uint32_t window) {
  WindowState state = State(window);
  Reply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
      connection_,
      xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, static_cast<std::uint16_t>(state.width),
                    static_cast<std::uint16_t>(state.height), ~0u),
      nullptr));
  if (!reply || xcb_get_image_data_length(reply.get()) < state.width * state.height * 4) return {};
  Platform::Image image(state.width, state.height);
  const auto* pixels = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(reply.get()));
  for (std::int32_t i = 0; i < state.width * state.height; ++i) {
    image.Data()[i] = state.depth == 32 ? pixels[i] : (pixels[i] | 0xFF000000u);
  }
  return image;
}

std::uint32_t XClient::Cover(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
  xcb_window_t id = xcb_generate_id(connection_);
  const std::uint32_t values[] = {screens.data->black_pixel, 1};
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, id, root_, static_cast<std::int16_t>(x),
                    static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width),
                    static_cast<std::uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screens.data->root_visual,
                    XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
  xcb_map_window(connection_, id);
  Sync();
  return id;
}

void XClient::Unmap(std::uint32_t window) {
  xcb_unmap_window(connection_, window);
  Sync();
}

void XClient::Close(std::uint32_t window) {
  auto atom = [this](const char* name) {
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  };
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = atom("WM_PROTOCOLS");
  message.data.data32[0] = atom("WM_DELETE_WINDOW");
  message.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
  Sync();
}

void XClient::Sync() { std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }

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
  std::size_t pixelsAt = headerSize + static_cast<std::size_t>(colours) * 12;
  if (field(1) != 7 || bitsPerPixel != 32 || width <= 0 || height <= 0 ||
      data.size() < pixelsAt + static_cast<std::size_t>(bytesPerLine) * height) {
    return {};
  }
  Platform::Image image(width, height);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      std::size_t at = pixelsAt + static_cast<std::size_t>(y) * bytesPerLine + static_cast<std::size_t>(x) * 4;
      std::uint32_t pixel = BigEndian32(data, at);
      if (!msbFirst) pixel = __builtin_bswap32(pixel);
      image.Data()[y * width + x] = depth == 32 ? pixel : (pixel | 0xFF000000u);
    }
  }
  return image;
}

}  // namespace X11Test
