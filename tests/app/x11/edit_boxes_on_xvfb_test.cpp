// The built orva-setup under Xvfb keeps a settings page's boxes and the
// issue text under it on the screen while the window is drawn again: with
// the password box holding the keyboard focus, Back lit and dimmed by the
// pointer passing over it, then a press on an empty spot of the page. Every
// picture read while the window redraws shows the boxes and the issue text
// as they were shown before (the password box, which loses its caret with
// the focus, by its masked characters).

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "app/x11/forms_on_xvfb.h"

// Named, not anonymous: the unity build compiles it with files that have
// places of the same names.
namespace EditBoxesOnXvfbTest {

using namespace WizardOnXvfb;

// Inside Back, off its caption, and its fill with the pointer over it and away.
constexpr Point kBackFill{kPageLeft + 296, 472};
constexpr std::uint32_t kBackHoverFill = 0xFFC7E1F9;
constexpr std::uint32_t kBackRestFill = 0xFFFFFFFF;
// Where the pointer rests: on the side panel, away from its help link.
constexpr Point kPointerRest{128, 300};
// A spot of the page where nothing is.
constexpr Point kEmptySpot{kPageLeft + 450, 330};
constexpr int kHoverRounds = 6;
// Pictures read after the one that shows the redraw has begun.
constexpr int kReadsAfter = 8;

// A rectangle of the window's picture.
struct Area {
  const char* name;
  std::int32_t x, y, width, height;
};
// Inside a box, around its line of text.
constexpr Area BoxArea(const char* name, Point box, std::int32_t width = 200) {
  return {name, box.x - 100, box.y - 12, width, 24};
}
constexpr Area kLoginArea = BoxArea("the login box", kAccountLogin);
constexpr Area kPasswordArea = BoxArea("the password box", kAccountPassword);
// The first masked characters: left of where the caret stands.
constexpr Area kMaskedArea = BoxArea("the password box's characters", kAccountPassword, 40);
// The issue panel's text, right of its icon.
constexpr Area kIssueArea{"the issue text", kPageLeft + 50, 398, 440, 40};

constexpr char kTypedLogin[] = "svc-admin";
constexpr char kTypedPassword[] = "pw-redraw-5530";

class EditBoxesOnXvfb : public FormsOnXvfb {
 protected:
  // Moves the pointer (root coordinates from the window's).
  void MovePointer(std::uint32_t window, Point at) {
    const X11Test::WindowState state = Client().State(window);
    Client().MovePointer(state.x + at.x, state.y + at.y);
  }

  // Reads the window until `began` says its redraw reached the screen, then a
  // few pictures more; the areas of each picture from then on must be those
  // of `before`. The areas that differed, each with the first picture it
  // differed in (0 the one `began` took); empty when all were alike, "never
  // redrawn" when `began` never held.
  std::vector<std::string> Differences(std::uint32_t window, const std::function<bool(const Platform::Image&)>& began,
                                       const Platform::Image& before, const std::vector<Area>& areas) {
    Platform::Image shown = WaitUntil(window, began);
    if (shown.IsEmpty()) return {"never redrawn"};
    std::vector<std::string> differences;
    std::vector<bool> differed(areas.size());
    for (int read = 0; read <= kReadsAfter; ++read) {
      if (read > 0) shown = Client().Read(window);
      for (std::size_t i = 0; i < areas.size(); ++i) {
        const Area& area = areas[i];
        if (differed[i] || X11Test::ShowsArea(shown, area.x, area.y, before, area.x, area.y, area.width, area.height)) {
          continue;
        }
        differed[i] = true;
        differences.push_back(std::string(area.name) + " from picture " + std::to_string(read));
      }
    }
    return differences;
  }
};

TEST_F(EditBoxesOnXvfb, TheBoxesAndTheIssueTextStayShownWhileTheWindowIsDrawnAgain) {
  const std::uint32_t window = StartWizard();
  ASSERT_NE(window, 0u) << "no window titled " << kWizardTitle << "\n" << Log();
  const std::vector<Point> change = OpenSummary(window);
  ASSERT_EQ(change.size(), 5u) << "components, registration, path, logon account, proxy\n" << Log();
  Click(window, change[3]);
  ASSERT_FALSE(WaitForTitle(window, "page-logon-account").IsEmpty()) << Log();
  Click(window, kUseFollowingAccount);
  ASSERT_TRUE(WaitUntilEnabled(window, kAccountPassword));
  Retype(window, kAccountLogin, kTypedLogin);
  Retype(window, kAccountPassword, kTypedPassword);
  ASSERT_TRUE(WaitUntilTyped(window, kAccountPassword));
  ASSERT_TRUE(WaitUntilTyped(window, kAccountLogin));

  // What the page shows with the password box focused, the pointer at rest:
  // the same picture twice running.
  MovePointer(window, kPointerRest);
  Platform::Image focused;
  const auto same = [&](const Platform::Image& shown) {
    const bool alike = !focused.IsEmpty() && X11Test::ShowsArea(shown, 0, 0, focused, 0, 0, shown.Width(), shown.Height());
    focused = shown;
    return alike && shown.Pixel(kBackFill.x, kBackFill.y) == kBackRestFill;
  };
  ASSERT_FALSE(WaitUntil(window, same).IsEmpty());
  ASSERT_TRUE(WaitUntilTyped(window, kAccountPassword)) << "the password's characters are shown";

  const auto fill = [](std::uint32_t colour) {
    return [colour](const Platform::Image& shown) { return shown.Pixel(kBackFill.x, kBackFill.y) == colour; };
  };
  const std::vector<Area> all = {kLoginArea, kPasswordArea, kIssueArea};
  for (int round = 0; round < kHoverRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    MovePointer(window, kBackFill);
    EXPECT_EQ(Differences(window, fill(kBackHoverFill), focused, all), std::vector<std::string>{}) << "Back lit";
    MovePointer(window, kPointerRest);
    EXPECT_EQ(Differences(window, fill(kBackRestFill), focused, all), std::vector<std::string>{}) << "Back dimmed";
  }

  // The press takes the focus from the password box: its caret goes.
  Click(window, kEmptySpot);
  MovePointer(window, kPointerRest);
  const auto caretGone = [&](const Platform::Image& shown) {
    return !X11Test::ShowsArea(shown, kPasswordArea.x, kPasswordArea.y, focused, kPasswordArea.x, kPasswordArea.y,
                               kPasswordArea.width, kPasswordArea.height);
  };
  EXPECT_EQ(Differences(window, caretGone, focused, {kLoginArea, kMaskedArea, kIssueArea}),
            std::vector<std::string>{})
      << "after the press";
}

}  // namespace EditBoxesOnXvfbTest
