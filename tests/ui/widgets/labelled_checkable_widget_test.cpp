/*
 * Tests a row made of a check box and a wrapping label without a native window: the root here has
 * a fixed size and keeps commands and the mouse capture in plain fields. Tests arrange the root
 * first, then send presses straight to the row or paint it into an image. Positions are exact
 * because text is measured in cells of 8 x 10 pixels.
 */
#include "ui/widgets/labelled_checkable_widget.h"

#include <gtest/gtest.h>

#include <vector>

#include "grid_metrics_fixture.h"
#include "platform/window/painter.h"
#include "ui/widgets/image_cache.h"

namespace {
using namespace WTLWidgets;

// A root that records commands and holds the mouse capture.
class CommandRoot : public ObjectVerticalPacker {
 public:
  // Position, size and visibility are set here because no window supplies them; the height of 200
  // leaves room for the tallest row tested.
  explicit CommandRoot(std::int32_t width) : ObjectVerticalPacker(nullptr) {
    SetPosition(0, 0);
    SetWidth(width);
    SetHeight(200);
    Show();
  }
  bool OnCommand(std::uint32_t id, bool) override {
    commands.push_back(id);
    return true;
  }
  // A field stands in for the window's capture, so a press and its release can be tested without a
  // window.
  void CaptureMouse(Object* o) override { capture = o; }
  void ReleaseMouse(Object*) override { capture = nullptr; }
  Object* GetMouseCapture() override { return capture; }
  std::vector<std::uint32_t> commands;
  Object* capture = nullptr;
};

// A check-box row: the label toggles the box.
class Row : public LabelledCheckableWidget {
 public:
  Row(Object* parent, const std::wstring& text, std::uint32_t id)
      : LabelledCheckableWidget(parent, text, L"more", id, 16, 8) {
    // The box is created in the row's own box column and then registered with SetBox. It gets the
    // same id as the row, which is why GetId and the box's command both give that id.
    auto* box = new CheckableWidget(GetBoxColumn(), id, 16, 16);
    SetBox(box);
  }
  // Flips the state and counts the call. No command is sent from here, so the tests can compare
  // labelClicks with the commands the root received.
  void OnLabelClicked() override {
    ++labelClicks;
    SetChecked(!IsChecked());
  }
  using LabelledCheckableWidget::GetBox;
  int labelClicks = 0;
};

class LabelledCheckableWidgetTest : public GridMetricsTest {};

TEST_F(LabelledCheckableWidgetTest, TheRowIsAsTallAsTheBoxOrTheWrappedLabel) {
  // 200 wide: the label gets 200 - 8 - 16 = 176, 22 cells of 8.
  struct Case {
    const wchar_t* text;
    std::int32_t height;
  };
  // In the long text two words and a space take 21 of the 22 cells, so five words wrap as 2 + 2 +
  // 1. Three lines of 10 plus 1 give 31.
  const Case cases[] = {
      {L"Short", 16},                                                // one line (11) is lower than the box
      {L"aaaaaaaaaa bbbbbbbbbb cccccccccc dddddddddd eeeeeeeeee", 31},  // three lines
  };
  for (const Case& c : cases) {
    CommandRoot root(200);
    auto* row = new Row(&root, c.text, 5);
    root.Arrange();
    EXPECT_EQ(row->GetLayoutHeight(200), c.height) << c.text;
    EXPECT_EQ(row->GetLabel()->GetCurrentWidth(), 176);
    EXPECT_EQ(row->GetLabel()->GetFixedWidth(), 176);
    // The label starts after the box and the gap: 16 + 8 = 24.
    EXPECT_EQ(row->GetLabel()->GetX(), 24);
    EXPECT_EQ(row->GetBox()->GetY(), 3);  // under the box column's top padding
  }
}

TEST_F(LabelledCheckableWidgetTest, APressOnTheLabelTextTogglesTheBoxAndSendsItsCommand) {
  CommandRoot root(200);
  auto* row = new Row(&root, L"Agree", 9);
  root.Arrange();
  Label* label = row->GetLabel();
  // The middle of the text's height. "Agree" covers 5 cells of 8, about 40 pixels, so x + 4 falls
  // on the text while x + 100 is beside it but still inside the 176-wide label.
  std::int32_t textY = label->GetY() + label->GetContentHeight() / 2;

  // Beside the text, in the label's column: nothing for the box.
  EXPECT_EQ(row->OnMouseDown(label->GetX() + 100, textY, false), 0u);
  EXPECT_FALSE(row->IsChecked());
  EXPECT_TRUE(root.commands.empty());

  // On the text: toggled and the box's command at once; the label's own id
  // follows on the release.
  EXPECT_EQ(row->OnMouseDown(label->GetX() + 4, textY, false), 9u);
  EXPECT_TRUE(row->IsChecked());
  EXPECT_EQ(root.commands, (std::vector<std::uint32_t>{9}));
  root.OnMouseUp(label->GetX() + 4, textY);
  EXPECT_EQ(root.commands, (std::vector<std::uint32_t>{9, 9}));

  // On the box: the box's own press.
  CheckableWidget* box = row->GetBox();
  EXPECT_EQ(row->OnMouseDown(box->GetX() + 2, box->GetY() + 2, false), 9u);
  // Still 1 from the label press: a press on the box does not go through OnLabelClicked.
  EXPECT_EQ(row->labelClicks, 1);
  EXPECT_TRUE(box->IsPressed());
}

TEST_F(LabelledCheckableWidgetTest, ADisabledRowIgnoresPressesAndLeavesTheBoxEnabled) {
  CommandRoot root(200);
  auto* row = new Row(&root, L"Agree", 9);
  root.Arrange();
  row->SetEnabled(false);
  EXPECT_FALSE(row->GetLabel()->IsEnabled());
  EXPECT_FALSE(row->GetDescriptionLabel()->IsEnabled());
  EXPECT_TRUE(row->GetBox()->IsEnabled());
  Label* label = row->GetLabel();
  // The same spot toggles an enabled row, so the 0 here comes from the disabling and not from
  // missing the text.
  EXPECT_EQ(row->OnMouseDown(label->GetX() + 4, label->GetY() + 5, false), 0u);
  EXPECT_FALSE(row->IsChecked());
  EXPECT_TRUE(root.commands.empty());
}

TEST_F(LabelledCheckableWidgetTest, IdAndPreferredWidthComeFromTheBoxAndTheLabel) {
  CommandRoot root(200);
  auto* row = new Row(&root, L"Agree", 9);
  EXPECT_EQ(row->GetId(), 9u);
  // Before a width: box 16 + label ("Agree" is 5 cells + 1) + gap 8.
  EXPECT_EQ(row->GetPreferredWidth(), 16 + 41 + 8);
  root.Arrange();
  // Once arranged, the row reports the width it was given, the root's 200, and no longer the sum
  // of its parts.
  EXPECT_EQ(row->GetPreferredWidth(), 200);
}

TEST_F(LabelledCheckableWidgetTest, TheBoxPaintsTheImagesOfItsState) {
  CommandRoot root(200);
  auto* row = new Row(&root, L"Agree", 9);
  row->SetUncheckedImages(2000, 2001, 2001, 1998);
  row->SetCheckedImages(2002, 2003, 2003, 1999);
  root.Arrange();
  CheckableWidget* box = row->GetBox();
  // Paints the row into a new image each time, so nothing is left over from the previous state.
  // The temporary painter is gone before the pixel is read. The box is 16 x 16, so + 8 is its
  // centre.
  auto centre = [&] {
    Platform::Image target(200, 40);
    row->Paint(*Platform::MakeImagePainter(target, 96));
    return target.Pixel(box->GetX() + 8, box->GetY() + 8);
  };
  EXPECT_EQ(centre(), 0xFFFFFFFFu);  // an empty box
  row->SetChecked(true);
  EXPECT_EQ(centre(), 0xFF6C7075u);
  box->SetHover(true);
  EXPECT_EQ(centre(), 0xFF326BAFu);
  // The box is still hovered, yet its background is the first id of the checked set: hovering
  // changes what is painted, not which image is the background.
  EXPECT_EQ(box->GetStateImage(kImageBackground), GetImageCache().GetPng(2002));
  row->SetChecked(false);
  EXPECT_EQ(box->GetStateImage(kImageBackground), GetImageCache().GetPng(2000));
  EXPECT_EQ(box->GetStateImage(kImageOverlay), nullptr);
  // The row is still alive and its box points at cached images, so nothing may be painted after
  // this.
  ReleaseImageCache();
}

}  // namespace
