#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/window/image.h"

struct xcb_connection_t;

// The test's own connection to the X server: input faked with the XTest
// extension (as a user's would come), windows inspected and read back.
namespace X11Test {

// Key symbols the tests press (X11/keysymdef.h).
inline constexpr std::uint32_t kTabKey = 0xFF09;
inline constexpr std::uint32_t kReturnKey = 0xFF0D;
inline constexpr std::uint32_t kHomeKey = 0xFF50;
inline constexpr std::uint32_t kEndKey = 0xFF57;
inline constexpr std::uint32_t kBackSpaceKey = 0xFF08;
inline constexpr std::uint32_t kShiftKey = 0xFFE1;  // the left Shift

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
  // A left click (press and release) at the window-relative point, handled
  // by the server when it returns.
  void Click(std::uint32_t window, std::int32_t x, std::int32_t y);
  // The key pressed and released, as the keyboard sends it; false when no
  // key types the symbol.
  bool PressKey(std::uint32_t keysym);

  WindowState State(std::uint32_t window);
  // The window's pixels as the server holds them (ARGB; alpha 0xFF for
  // windows without an alpha channel).
  Platform::Image Read(std::uint32_t window);
  // The whole screen as shown, windows above one another included.
  Platform::Image ReadScreen();
  // A plain window of the test, mapped above everything at the rectangle;
  // Unmap takes it away again.
  std::uint32_t Cover(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
  void Unmap(std::uint32_t window);
  // Takes the screen's compositing-manager selection (_NET_WM_CM_S0) as a
  // compositing manager does, until the client goes: programs then take the
  // display for one that blends. False when the selection was not taken.
  bool ClaimCompositor();
  // Asks the window's program to close it, as a window manager does
  // (WM_DELETE_WINDOW).
  void Close(std::uint32_t window);
  // Returns when the server has handled everything sent so far.
  void Sync();

  // The window's title (_NET_WM_NAME, else WM_NAME); empty when it has none.
  std::string Title(std::uint32_t window);
  // The process that says it owns the window (_NET_WM_PID); 0 when none says.
  std::uint32_t Pid(std::uint32_t window);
  // WM_CLASS as written: instance and class, each ended by NUL; empty when none.
  std::string WmClass(std::uint32_t window);
  // The top-level windows (the children of the root), bottom first.
  std::vector<std::uint32_t> TopLevels();
  // The topmost viewable top-level window (a child of the root) with the
  // title; when `pid` is not 0, one whose _NET_WM_PID is `pid` first, else
  // one that names no process; 0 when there is none.
  std::uint32_t FindTopLevel(const std::string& title, std::uint32_t pid = 0);
  // The topmost viewable top-level window, whatever its title (a dialog of
  // no title above its owner); 0 when none.
  std::uint32_t TopmostViewable();
  // FindTopLevel polled until such a window shows; 0 after `bound`.
  std::uint32_t WaitForTopLevel(const std::string& title, std::chrono::milliseconds bound, std::uint32_t pid = 0);
  // Reads the window until its pixels satisfy `shows` (a page, a dialog has
  // come up); the last picture read, or an empty one after `bound`.
  Platform::Image WaitUntilShows(std::uint32_t window, const std::function<bool(const Platform::Image&)>& shows,
                                 std::chrono::milliseconds bound);
  // Reads the window until its pixel at (x, y) satisfies `test`; `last` the
  // pixel last read. False after `bound`.
  bool WaitForPixel(std::uint32_t window, std::int32_t x, std::int32_t y, const std::function<bool(std::uint32_t)>& test,
                    std::uint32_t& last, std::chrono::milliseconds bound);

 private:
  // The property's bytes when it has that type; empty otherwise.
  std::string Property(std::uint32_t window, std::uint32_t property, std::uint32_t type);
  std::uint32_t Atom(const char* name);

  xcb_connection_t* connection_ = nullptr;
  std::uint32_t root_ = 0;
};

// Whether the rectangle of `shown` at (x, y) holds the pixels of `expected`'s
// rectangle (left, top, width, height), every channel within `tolerance`.
bool ShowsArea(const Platform::Image& shown, std::int32_t x, std::int32_t y, const Platform::Image& expected,
               std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height, int tolerance = 0);

// An XWD file (as xwd writes it) as an ARGB image; empty when it is not one of
// 32 bits per pixel.
Platform::Image ReadXwdFile(const std::string& path);
// A PNG file (as the sample window program saves its pages) as an ARGB
// image; empty when it cannot be read.
Platform::Image ReadPngFile(const std::string& path);

}  // namespace X11Test
