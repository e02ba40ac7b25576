#pragma once
// What a person does on the wizard's settings forms under Xvfb, for the
// tests that type into its boxes: the summary's Change links (found by their
// colour), the bottom bar's buttons, text typed key by key, a box emptied,
// and the red message line under a form told by its pixels. Places are read
// off the gallery's pictures at 96 DPI, which the program draws the same.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "app/x11/wizard_program_on_xvfb.h"

namespace WizardOnXvfb {

// The navigation pages' bottom bar: Back, and the last button (Done,
// Install, Proceed, Generate).
inline constexpr Point kBackButton{kPageLeft + 336, 480};
inline constexpr Point kLastButton{kPageLeft + 448, 480};

// The HTTP proxy page (page-http-proxy-port): the box and the four fields.
inline constexpr Point kProxyPageUseProxy{kPageLeft + 32, 101};
inline constexpr Point kProxyPageHost{kPageLeft + 128, 197};
inline constexpr Point kProxyPagePort{kPageLeft + 128, 255};
inline constexpr Point kProxyPageLogin{kPageLeft + 128, 313};
inline constexpr Point kProxyPagePassword{kPageLeft + 128, 371};

// The logon-account page (page-logon-account): "Use the following account"
// and its login and password boxes, and Browse beside the login.
inline constexpr Point kUseFollowingAccount{kPageLeft + 32, 180};
inline constexpr Point kAccountLogin{kPageLeft + 152, 222};
inline constexpr Point kAccountPassword{kPageLeft + 152, 270};
inline constexpr Point kBrowse{kPageLeft + 310, 224};

// Characters typed with Shift, by the key that types them without.
inline constexpr std::pair<char, char> kShifted[] = {{':', ';'}, {'_', '-'}, {'!', '1'}};

// The error colour, or text drawn in it over the page's background.
inline bool IsMessagePixel(std::uint32_t pixel) {
  const std::uint32_t r = pixel >> 16 & 0xFF, g = pixel >> 8 & 0xFF, b = pixel & 0xFF;
  return r > 0xC0 && g < 0xA0 && b < 0xA0;
}

// The rows of the picture's rectangle that hold message pixels: first and
// one past the last; {0, 0} when none does.
struct Rows {
  std::int32_t top = 0;
  std::int32_t bottom = 0;
  bool Empty() const { return bottom <= top; }
};
inline Rows MessageRows(const Platform::Image& image, std::int32_t left, std::int32_t top, std::int32_t width,
                        std::int32_t height) {
  Rows rows;
  for (std::int32_t y = top; y < top + height && y < image.Height(); ++y) {
    for (std::int32_t x = left; x < left + width && x < image.Width(); ++x) {
      if (!IsMessagePixel(image.Pixel(x, y))) continue;
      if (rows.Empty()) rows.top = y;
      rows.bottom = y + 1;
      break;
    }
  }
  return rows;
}

class FormsOnXvfb : public WizardProgramOnXvfb {
 protected:
  // Types the text key by key, Shift held for the characters that need it.
  void Type(const std::string& text) {
    for (char c : text) {
      const auto shifted = std::find_if(std::begin(kShifted), std::end(kShifted),
                                        [c](const std::pair<char, char>& each) { return each.first == c; });
      if (shifted == std::end(kShifted)) {
        PressKey(static_cast<unsigned char>(c));
        continue;
      }
      ASSERT_TRUE(Client().Key(X11Test::kShiftKey, true));
      PressKey(static_cast<unsigned char>(shifted->second));
      ASSERT_TRUE(Client().Key(X11Test::kShiftKey, false));
    }
  }
  // Clicks into the box, empties it from its end and types the text.
  void Retype(std::uint32_t window, Point box, const std::string& text) {
    Click(window, box);
    PressKey(X11Test::kEndKey);
    for (int i = 0; i < 48; ++i) PressKey(X11Test::kBackSpaceKey);
    Type(text);
  }

  // Waits until the box at the point is enabled: its field white (grey
  // while disabled) above the line of its text. The box's command reaches
  // the page after the clicks already queued, so a click must wait for it.
  bool WaitUntilEnabled(std::uint32_t window, Point box) {
    return !WaitUntil(window, [&](const Platform::Image& shown) {
              return shown.Pixel(box.x, box.y - 12) == 0xFFFFFFFF;
            }).IsEmpty();
  }
  // Waits until the box at the point shows typed text (dark, where its grey
  // hint is light; more than its caret): the keys before it have been taken.
  bool WaitUntilTyped(std::uint32_t window, Point box) {
    return !WaitUntil(window, [&](const Platform::Image& shown) {
              int dark = 0;
              for (std::int32_t y = box.y - 6; y <= box.y + 6; ++y) {
                for (std::int32_t x = std::max(0, box.x - 90); x < box.x + 90 && x < shown.Width(); ++x) {
                  const std::uint32_t pixel = shown.Pixel(x, y);
                  dark += (pixel >> 16 & 0xFF) < 0x80 && (pixel >> 8 & 0xFF) < 0x80 && (pixel & 0xFF) < 0x80;
                }
              }
              return dark > 40;
            }).IsEmpty();
  }
  // From the first page to the settings summary; its Change links, top to
  // bottom (empty when the summary never showed).
  std::vector<Point> OpenSummary(std::uint32_t window) {
    if (!WaitForPage(window, kInstallPage)) return {};
    Click(window, kCustomizeLink);
    const Platform::Image summary = WaitForTitle(window, "page-settings-summary");
    if (summary.IsEmpty()) return {};
    return FindLinks(summary, kPageLeft + 400, summary.Width(), 70, 440);
  }
};

}  // namespace WizardOnXvfb
