#pragma once
#include <cstdint>
#include <string>

#include "platform/window/image.h"

struct xcb_connection_t;

// The test's own connection to the X server: input faked with the XTest
// extension (as a user's would come), windows inspected and read back.
namespace X11Test {

struct WindowState {
  bool viewable = false;
  bool overrideRedirect = false;
  std::uint8_t depth = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

class XClient {
 public:
  explicit XClient(const std::string& display);
  ~XClient();
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;
  bool Connected() const;

  // Pointer moves in root coordinates; buttons 1 (left), 4 and 5 (wheel).
  void MovePointer(std::int32_t x, std::int32_t y);
  void Button(std::uint8_t button, bool press);
  // The key that types the key symbol without modifiers; false when none does.
  bool Key(std::uint32_t keysym, bool press);

  WindowState State(std::uint32_t window);
  // The window's pixels as the server holds them (ARGB; alpha 0xFF for
  // windows without an alpha channel).
  Platform::Image Read(std::uint32_t window);
  // A plain window of the test, mapped above everything at the rectangle;
  // Unmap takes it away again.
  std::uint32_t Cover(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
  void Unmap(std::uint32_t window);
  // Asks the window's program to close it, as a window manager does
  // (WM_DELETE_WINDOW).
  void Close(std::uint32_t window);
  // Returns when the server has handled everything sent so far.
  void Sync();

 private:
  xcb_connection_t* connection_ = nullptr;
  std::uint32_t root_ = 0;
};

// An XWD file (as xwd writes it) as an ARGB image; empty when it is not one of
// 32 bits per pixel.
Platform::Image ReadXwdFile(const std::string& path);

}  // namespace X11Test
