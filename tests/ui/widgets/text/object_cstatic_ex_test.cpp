/*
 * Drives a text object with links in a headless window. A press is injected into the host window,
 * Pump lets it be handled, and recorders show where it arrived: at the link handler, at the root's
 * OnLink when no handler was set, or at the object's own OnMouseDown for presses beside a link.
 * The control is made by Show and Relayout, so the tests use its window only after both. The last
 * test counts measurements and text layouts to show that unchanged frames reuse them.
 */
#include "ui/widgets/text/object_cstatic_ex.h"

#include <gtest/gtest.h>

#include <functional>
#include <string_view>
#include <vector>

#include "../command_root.h"
#include "../grid_metrics_fixture.h"
#include "platform/window/headless.h"
#include "platform/window/painter.h"

namespace {

using namespace WTLWidgets;
using WidgetsTest::Pump;

class LinkRoot : public WidgetsTest::CommandRoot {
 public:
  bool OnLink(const std::wstring& link) override {
    links.push_back(link);
    return true;
  }
  std::vector<std::wstring> links;
};

// Notes each press that reaches the owner and then passes it to the base class, so the normal
// handling still runs.
class PressRecordingText : public ObjectCStaticEx {
 public:
  using ObjectCStaticEx::ObjectCStaticEx;
  std::uint32_t OnMouseDown(std::int32_t x, std::int32_t y, bool flag) override {
    presses.push_back({x, y});
    return ObjectCStaticEx::OnMouseDown(x, y, flag);
  }
  std::vector<Platform::POINT> presses;
};

struct RecordingHandler : CStaticEx::LinkHandler {
  void OnLinkClicked(const std::wstring& target) override { targets.push_back(target); }
  std::vector<std::wstring> targets;
};

class ObjectCStaticExTest : public GridMetricsTest {
 protected:
  // "Open the <url='folder'>log folder</url>" on one line at (0, 20): the
  // link's words span x 72..152 at 96 DPI grid cells.
  PressRecordingText* Make(LinkRoot& root) {
    // The spacer puts the text at y 20, so coordinates of the control and of the tree differ and a
    // mix-up of the two shows in the tests.
    root.AddSpacer(0, 20, 0);
    auto* text = new PressRecordingText(&root, 100, 10);
    text->SetText(L"Open <url='folder'>log</url> it");
    return text;
  }
};

TEST_F(ObjectCStaticExTest, HasNoHeightUntilItsControlExistsAndWhileHidden) {
  LinkRoot root;
  PressRecordingText* text = Make(root);
  EXPECT_EQ(text->GetControl(), nullptr);
  // Without a control the height is 0 whatever the width; hiding the text later brings it back to
  // 0 although the control still exists.
  EXPECT_EQ(text->GetLayoutHeight(100), 0);
  text->Show();
  root.Relayout();
  ASSERT_NE(text->GetControlWindow(), nullptr);
  EXPECT_EQ(text->GetLayoutHeight(100), 10);
  EXPECT_EQ(text->GetLayoutHeight(40), 30);  // "Open " and "log " and "it" on lines of their own
  text->Hide();
  EXPECT_EQ(text->GetLayoutHeight(100), 0);
  EXPECT_FALSE(Platform::IsWindowVisible(text->GetControlWindow()));
}

TEST_F(ObjectCStaticExTest, ALinkPressClimbsTheTreeAndOtherPressesReachTheOwner) {
  LinkRoot root;
  PressRecordingText* text = Make(root);
  text->Show();
  root.Relayout();
  Pump();
  Platform::RECT rect{};
  Platform::GetWindowRect(text->GetControlWindow(), &rect);
  EXPECT_EQ(rect.top, 20);
  // "Open " is 0..40, "log " 40..72.
  ASSERT_TRUE(Platform::InjectMouse(root.GetHostWindow(), Platform::Win32::WM_LBUTTONDOWN, 50, 25));
  Pump();
  EXPECT_EQ(root.links, (std::vector<std::wstring>{L"folder"}));
  // A press on the link must arrive once, at the root, and not at the owner as well.
  EXPECT_TRUE(text->presses.empty());
  ASSERT_TRUE(Platform::InjectMouse(root.GetHostWindow(), Platform::Win32::WM_LBUTTONDOWN, 10, 25));
  Pump();
  ASSERT_EQ(text->presses.size(), 1u);
  EXPECT_EQ(text->presses[0].x, 10);  // in the tree's coordinates
  EXPECT_EQ(text->presses[0].y, 25);
  EXPECT_EQ(root.links.size(), 1u);
}

TEST_F(ObjectCStaticExTest, AHandlerSetBeforeTheControlIsPassedOnAndNoHandlerSendsLinkPressesToTheOwner) {
  LinkRoot root;
  PressRecordingText* text = Make(root);
  RecordingHandler handler;
  // Set while there is no control yet, so the object has to keep the pointer and hand it over when
  // the control is made.
  text->SetLinkHandler(&handler);
  text->Show();
  root.Relayout();
  Pump();
  ASSERT_TRUE(Platform::InjectMouse(root.GetHostWindow(), Platform::Win32::WM_LBUTTONDOWN, 50, 25));
  Pump();
  EXPECT_EQ(handler.targets, (std::vector<std::wstring>{L"folder"}));
  EXPECT_TRUE(root.links.empty());
  // Clears the handler on the control itself. The same press at x 50, on "log ", now has no link
  // route left and falls to the owner.
  text->GetControl()->SetLinkHandler(nullptr);
  ASSERT_TRUE(Platform::InjectMouse(root.GetHostWindow(), Platform::Win32::WM_LBUTTONDOWN, 50, 25));
  Pump();
  // One press in all: the first, taken by the handler, was not recorded here.
  EXPECT_EQ(text->presses.size(), 1u);
}

TEST_F(ObjectCStaticExTest, PaintsItsWordsOverTheRootAndKeepsTheDefaultBackgroundForTransparentColours) {
  LinkRoot root;
  PressRecordingText* text = Make(root);
  text->SetBackgroundColour(0x00FF0000);  // alpha 0: the control keeps white
  text->SetTextColour(0xFF000000);
  text->Show();
  root.Relayout();
  Pump();
  Platform::Image shot = Platform::CaptureWindow(root.GetHostWindow());
  // The words end at 40 + 32 + 16 = 88 and the control at 100, so x 99 shows its background
  // without any text.
  EXPECT_EQ(shot.Pixel(99, 25), 0xFFFFFFFFu);
  text->SetBackgroundColour(0xFF00FF00);
  root.Redraw();
  Pump();
  shot = Platform::CaptureWindow(root.GetHostWindow());
  EXPECT_EQ(shot.Pixel(99, 25), 0xFF00FF00u);
  EXPECT_EQ(shot.Pixel(99, 15), 0xFFFFFFFFu);  // above the control: the root
}

// Counts the measurements the word layout makes.
class CountingGridMetrics : public Platform::FixedGridTextMetrics {
 public:
  using FixedGridTextMetrics::FixedGridTextMetrics;
  Platform::TextExtent Measure(const Platform::FontSpec& font, std::wstring_view text, double layoutWidth) override {
    // Only counts; the base class still measures, so the words are placed as with the plain grid.
    ++measured;
    return FixedGridTextMetrics::Measure(font, text, layoutWidth);
  }
  int measured = 0;
};

std::vector<std::uint32_t> Pixels(const Platform::Image& image) {
  // Copies the pixels into a vector, so frames can be compared by value after their images are
  // gone. The cast makes the product a size_t before it is added to the pointer.
  return {image.Data(), image.Data() + static_cast<std::size_t>(image.Width()) * image.Height()};
}

TEST_F(ObjectCStaticExTest, FramesKeepTheWordsAndTheirLayoutsUntilTheTextOrAFontChanges) {
  CountingGridMetrics counting{8, 10};
  // Installed before the text is created, so the counter sees its measurements from the first
  // layout on.
  SetTextMetricsForTesting(&counting);
  LinkRoot root;
  PressRecordingText* text = Make(root);
  text->Show();
  root.Relayout();
  Pump();
  auto frame = [&] {
    root.Redraw();
    Pump();
    return Pixels(Platform::CaptureWindow(root.GetHostWindow()));
  };
  const std::vector<std::uint32_t> first = frame();
  // The baselines are read after a first complete frame, which may still measure and build
  // layouts. The second frame must look the same and leave both counts unchanged.
  int measured = counting.measured;
  std::uint64_t made = Platform::TextLayoutsMadeForTesting();
  EXPECT_EQ(frame(), first);
  EXPECT_EQ(counting.measured, measured);
  EXPECT_EQ(Platform::TextLayoutsMadeForTesting(), made);

  struct Change {
    const char* name;
    std::function<void()> apply;
  };
  const std::vector<Change> changes = {
      {"text", [&] { text->SetText(L"Open <url='folder'>logs</url> it"); }},
      {"font", [&] {
         text->SetFontSize(16);
         // A new font size changes the room the text needs, so the tree is laid out again; the
         // text change above relies on the redraw in frame() alone.
         root.Relayout();
       }},
  };
  std::vector<std::uint32_t> before = first;
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    // Both counts are taken again for each change, so the work of the earlier one cannot satisfy
    // the checks.
    measured = counting.measured;
    made = Platform::TextLayoutsMadeForTesting();
    change.apply();
    const std::vector<std::uint32_t> changed = frame();
    EXPECT_GT(counting.measured, measured);
    EXPECT_GT(Platform::TextLayoutsMadeForTesting(), made);
    // Fresh measurements alone would not prove that the new words or size were drawn, so the
    // pixels must differ too.
    EXPECT_NE(changed, before);
    // The next change is compared with this frame, not the first one: the font row has to differ
    // from the picture that already shows "logs".
    before = changed;
  }
}

}  // namespace
