#include "ui/widgets/packers.h"

#include <gtest/gtest.h>

#include "grid_metrics_fixture.h"
#include "ui/widgets/label.h"

namespace {
using namespace WTLWidgets;

struct Box {
  std::int32_t x, y, w, h;
  bool operator==(const Box&) const = default;
};
Box BoxOf(const Object& o) { return {o.GetX(), o.GetY(), o.GetCurrentWidth(), const_cast<Object&>(o).GetContentHeight()}; }
std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << "(" << b.x << "," << b.y << " " << b.w << "x" << b.h << ")";
}

// A shown child with fixed sizes.
Object* Fixed(Object* parent, std::int32_t w, std::int32_t h, std::uint32_t flags = 0) {
  auto* o = new Object(parent);
  o->SetFixedWidth(w);
  o->SetFixedHeight(h);
  o->SetLayoutFlags(flags);
  o->Show();
  return o;
}

// A shown root packer placed at (10, 20) with the size, laid out.
template <typename Packer>
struct Root {
  Packer packer{nullptr};
  explicit Root(std::int32_t w, std::int32_t h) {
    packer.Show();
    packer.SetPosition(10, 20);
    packer.SetWidth(w);
    packer.SetHeight(h);
  }
  void Layout() {
    packer.InvalidateLayout();
    packer.Arrange();
  }
};

TEST(PackersTest, VerticalStretchSharesTheSpareAndLeavesTheRemainder) {
  Root<ObjectVerticalPacker> root(100, 57);
  root.packer.SetPadding(2, 3, 4, 6);
  Object* top = Fixed(&root.packer, 30, 10);
  Object* a = Fixed(&root.packer, 40, 10, kStretchVertical);
  Object* hidden = Fixed(&root.packer, 50, 50, kStretchVertical);
  hidden->Hide();
  Object* b = Fixed(&root.packer, 0, 10, kStretchVertical | kStretchHorizontal);
  root.Layout();
  // Needed 30 + padding 10 = 40 of 57: 17 spare, 8 to each stretch child.
  EXPECT_EQ(BoxOf(*top), (Box{12, 24, 95, 10}));
  EXPECT_EQ(BoxOf(*a), (Box{12, 34, 95, 18}));
  EXPECT_EQ(BoxOf(*b), (Box{12, 52, 95, 18}));
  EXPECT_EQ(BoxOf(*hidden), (Box{0, 0, 0, 0}));  // takes no space and is not moved
  EXPECT_EQ(root.packer.GetLayoutWidth(), 45);  // the widest shown child and the padding
}

TEST(PackersTest, VerticalSizesAreTheWidestAndTheSum) {
  Root<ObjectVerticalPacker> root(100, 100);
  root.packer.SetPadding(1, 2, 3, 4);
  Fixed(&root.packer, 30, 10);
  Fixed(&root.packer, 45, 20);
  Fixed(&root.packer, 99, 99)->Hide();
  EXPECT_EQ(root.packer.GetLayoutWidth(), 48);
  EXPECT_EQ(root.packer.GetLayoutHeight(0), 37);
  root.packer.SetFixedHeight(20);  // a fixed height wins over the children
  EXPECT_EQ(root.packer.GetLayoutHeight(0), 20);
}

TEST(PackersTest, OverflowGivesStretchNothingAndRunsPastTheEdge) {
  Root<ObjectVerticalPacker> root(50, 25);
  Object* a = Fixed(&root.packer, 10, 20, kStretchVertical);
  Object* b = Fixed(&root.packer, 10, 20);
  root.Layout();
  EXPECT_EQ(BoxOf(*a), (Box{10, 20, 50, 20}));
  EXPECT_EQ(BoxOf(*b), (Box{10, 40, 50, 20}));
}

TEST(PackersTest, VerticalKeepsAChildsOwnWidth) {
  Root<ObjectVerticalPacker> root(80, 40);
  auto* own = new Object(&root.packer);
  own->SetWidth(33);
  own->SetFixedHeight(10);
  own->Show();
  Object* given = Fixed(&root.packer, -1, 10);
  root.Layout();
  EXPECT_EQ(own->GetCurrentWidth(), 33);
  EXPECT_EQ(given->GetCurrentWidth(), 80);
  root.packer.SetWidth(120);  // changing the width arranges at once; widths stay
  EXPECT_EQ(given->GetCurrentWidth(), 80);
}

TEST(PackersTest, HorizontalSpacersAndFullInnerHeight) {
  Root<ObjectHorizontalPacker> root(200, 50);
  root.packer.SetPadding(5, 5, 2, 3);
  Object* left = Fixed(&root.packer, 20, 10);
  root.packer.AddSpacer(7, 0, 0);
  root.packer.AddSpacer(0, 0, kStretchHorizontal);
  Object* right = Fixed(&root.packer, 30, 80);
  root.Layout();
  EXPECT_EQ(BoxOf(*left), (Box{15, 22, 20, 45}));  // every child gets the inner height
  EXPECT_EQ(BoxOf(*right), (Box{175, 22, 30, 45}));  // pushed to the right edge
  EXPECT_EQ(root.packer.GetLayoutWidth(), 67);
  EXPECT_EQ(root.packer.GetLayoutHeight(0), 85);
}

TEST(PackersTest, HorizontalStretchDividesTheSpareByWholePixels) {
  Root<ObjectHorizontalPacker> root(67, 10);
  Object* a = Fixed(&root.packer, 10, 10, kStretchHorizontal);
  Object* b = Fixed(&root.packer, 10, 10, kStretchHorizontal);
  Object* c = Fixed(&root.packer, 10, 10);
  root.Layout();
  // 37 spare: 18 each, the last pixel stays empty.
  EXPECT_EQ(BoxOf(*a), (Box{10, 20, 28, 10}));
  EXPECT_EQ(BoxOf(*b), (Box{38, 20, 28, 10}));
  EXPECT_EQ(BoxOf(*c), (Box{66, 20, 10, 10}));
}

TEST(PackersTest, HorizontalGivesItsChildrenTheirWidthsAgainWhenItsWidthChanges) {
  Root<ObjectHorizontalPacker> root(100, 10);
  Object* fixed = Fixed(&root.packer, 20, 10);
  Object* stretching = Fixed(&root.packer, 10, 10, kStretchHorizontal);
  root.Layout();
  EXPECT_EQ(BoxOf(*stretching), (Box{30, 20, 80, 10}));
  root.packer.SetWidth(60);
  EXPECT_EQ(BoxOf(*stretching), (Box{30, 20, 40, 10}));
  fixed->SetFixedWidth(30);
  root.packer.Arrange();
  EXPECT_EQ(BoxOf(*fixed), (Box{10, 20, 30, 10}));
  EXPECT_EQ(BoxOf(*stretching), (Box{40, 20, 30, 10}));
}

TEST(PackersTest, MovingAChildInvalidatesTheLayoutUpTheChain) {
  Root<ObjectVerticalPacker> root(50, 50);
  Object* a = Fixed(&root.packer, 10, 10);
  root.Layout();
  a->SetPosition(3, 3);
  root.packer.Arrange();
  EXPECT_EQ(a->GetX(), 10);  // the packer arranged itself again
}

TEST(PackersTest, HiddenPackersMeasureNothing) {
  ObjectVerticalPacker packer(nullptr);
  Fixed(&packer, 30, 30);
  EXPECT_EQ(packer.GetLayoutWidth(), 0);
  EXPECT_EQ(packer.GetLayoutHeight(0), 0);
}

using LabelLayoutTest = GridMetricsTest;

TEST_F(LabelLayoutTest, LabelsWrapAtThePackersInnerWidthAndKeepTheirFirstWidth) {
  Root<ObjectVerticalPacker> root(100, 200);
  root.packer.SetPadding(10, 10, 0, 0);
  auto* label = new Label(&root.packer, L"alpha beta gamma");
  label->SetPadding(0, 0, 2, 2);
  auto* after = new Label(&root.packer, L"x");
  root.Layout();
  // 80 pixels are 10 cells: "alpha beta" / "gamma"; 2 lines + 1 + padding.
  EXPECT_EQ(BoxOf(*label), (Box{20, 20, 80, 25}));
  EXPECT_EQ(BoxOf(*after), (Box{20, 45, 80, 11}));
  EXPECT_EQ(label->GetLayoutWidth(), 16 * 8 + 1);
  // The kept height belongs to the width it was measured at.
  EXPECT_EQ(label->GetLayoutHeight(80), 25);
  EXPECT_EQ(label->GetLayoutHeight(1000), 15);
  EXPECT_EQ(label->GetLayoutHeight(80), 25);
  label->SetText(L"alpha");
  EXPECT_EQ(label->GetLayoutHeight(80), 15);
  EXPECT_EQ(label->GetLayoutWidth(), 41);
}

// A page lays its blocks out before they have their width, so a label is
// first measured unwrapped; once the block is as wide as it will be, the
// height must be that of the lines drawn at that width.
TEST_F(LabelLayoutTest, AHeightMeasuredBeforeTheFinalWidthIsMeasuredAgainAtIt) {
  struct Case {
    std::int32_t firstWidth;
    std::int32_t drawnWidth;
    std::int32_t lines;
  };
  for (const Case& c : {Case{-20, 80, 2}, Case{1000, 80, 2}, Case{80, 1000, 1}, Case{40, 48, 3}}) {
    Label label(nullptr, L"alpha beta gamma");
    label.GetLayoutHeight(c.firstWidth);
    label.SetWidth(c.drawnWidth);
    label.GetLayoutHeight(c.firstWidth);
    EXPECT_EQ(label.GetLayoutHeight(c.drawnWidth), c.lines * 10 + 1) << c.firstWidth << " then " << c.drawnWidth;
  }
}

// A block of a page: a vertical packer with side margins around a text that
// wraps, 16 cells unwrapped ("alpha beta gamma").
struct TextBlock {
  ObjectVerticalPacker* packer;
  Label* label;
};
TextBlock AddTextBlock(Object* parent, std::int32_t margin) {
  auto* packer = new ObjectVerticalPacker(parent);
  packer->SetPadding(margin, margin, 0, 0);
  packer->Show();
  return {packer, new Label(packer, L"alpha beta gamma")};
}
std::int32_t LinesHigh(std::int32_t lines) { return lines * 10 + 1; }

// A page is measured (to size its window or place what follows) before its
// blocks have their widths; the height must be that of the lines drawn once
// they have them, and what follows a block goes right below its last line.
TEST_F(LabelLayoutTest, AVerticalPackerMeasuresANestedBlockAtTheWidthItWillGiveIt) {
  struct Case {
    std::int32_t width;
    std::int32_t lines;  // of the text at the block's inner width (width - 20)
  };
  for (const Case& c : {Case{100, 2}, Case{60, 3}, Case{300, 1}}) {
    Root<ObjectVerticalPacker> page(c.width, 400);
    page.packer.SetPadding(0, 0, 5, 0);
    TextBlock block = AddTextBlock(&page.packer, 10);
    Object* below = Fixed(&page.packer, -1, 10);
    const std::int32_t text = LinesHigh(c.lines);
    EXPECT_EQ(page.packer.GetLayoutHeight(c.width), 5 + text + 10) << c.width;
    // At another width the answer is that width's, and the first stays right.
    EXPECT_EQ(page.packer.GetLayoutHeight(1000), 5 + LinesHigh(1) + 10) << c.width;
    EXPECT_EQ(page.packer.GetLayoutHeight(c.width), 5 + text + 10) << c.width;

    page.Layout();  // one arrangement, as a page built and then laid out
    EXPECT_EQ(BoxOf(*block.label), (Box{20, 25, c.width - 20, text})) << c.width;
    EXPECT_EQ(BoxOf(*block.packer), (Box{10, 25, c.width, text})) << c.width;
    EXPECT_EQ(BoxOf(*below), (Box{10, 25 + text, c.width, 10})) << c.width;
    EXPECT_EQ(page.packer.GetLayoutHeight(c.width), 5 + text + 10) << c.width;
  }
}

// In a row, a block is as wide as it says unless it stretches into the
// row's spare width; its height (and so the row's) is that of its text at
// the width it gets.
TEST_F(LabelLayoutTest, AHorizontalPackerMeasuresABlockAtTheWidthItWillGiveIt) {
  struct Case {
    std::int32_t rowWidth;
    std::uint32_t blockFlags;
    std::int32_t blockWidth;  // 60, or that and the spare: rowWidth - 60 - 20
    std::int32_t lines;       // of the text at blockWidth - 20
  };
  for (const Case& c : {Case{300, 0, 60, 3}, Case{300, kStretchHorizontal, 280, 1},
                        Case{120, kStretchHorizontal, 100, 2}}) {
    Root<ObjectHorizontalPacker> row(c.rowWidth, 100);
    TextBlock block = AddTextBlock(&row.packer, 10);
    block.packer->SetFixedWidth(60);
    block.packer->SetLayoutFlags(c.blockFlags);
    Fixed(&row.packer, 20, 10);
    const std::int32_t measured = row.packer.GetLayoutHeight(c.rowWidth);
    EXPECT_EQ(measured, LinesHigh(c.lines)) << c.rowWidth << " " << c.blockFlags;

    row.Layout();
    EXPECT_EQ(BoxOf(*block.label), (Box{20, 20, c.blockWidth - 20, LinesHigh(c.lines)}))
        << c.rowWidth << " " << c.blockFlags;
    EXPECT_EQ(row.packer.GetLayoutHeight(c.rowWidth), measured) << c.rowWidth << " " << c.blockFlags;
  }
}

// A column's children keep the width they were first given (see
// VerticalKeepsAChildsOwnWidth): measured after the packer widens, a text
// keeps the lines it is drawn with.
TEST_F(LabelLayoutTest, AChildKeepingItsWidthIsMeasuredAtIt) {
  Root<ObjectVerticalPacker> root(100, 200);
  auto* label = new Label(&root.packer, L"alpha beta gamma");
  Object* below = Fixed(&root.packer, -1, 10);
  root.Layout();
  root.packer.SetWidth(300);
  EXPECT_EQ(BoxOf(*label), (Box{10, 20, 100, LinesHigh(2)}));
  EXPECT_EQ(below->GetY(), 20 + LinesHigh(2));
  EXPECT_EQ(root.packer.GetLayoutHeight(300), LinesHigh(2) + 10);
}

TEST_F(LabelLayoutTest, AnEmptyLabelIsStillOneLineHigh) {
  Label label(nullptr, L"");
  label.SetPadding(1, 1, 1, 1);
  EXPECT_EQ(label.GetLayoutHeight(50), 13);
}

}  // namespace
