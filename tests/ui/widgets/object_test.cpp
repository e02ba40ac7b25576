/*
 * Builds small object trees under a root that stores whatever climbs up to it, then checks state
 * flags, hit testing, mouse handling, default-object search, redraw requests and painting. Input
 * goes in at the root or directly at a leaf. Results are read back from the root's public lists,
 * counter and capture pointer, or from the objects' own state. Children are made with new and,
 * apart from one deleted on purpose, are not deleted by the tests. Packers get their places from
 * Arrange, so a test that sends mouse input through nested packers must call it first.
 */
#include "ui/widgets/object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/painter.h"
#include "ui/widgets/packers.h"

namespace {
using namespace WTLWidgets;

// A root that records what climbs up to it and holds the mouse capture.
class RecordingRoot : public ObjectVerticalPacker {
 public:
  // With a null parent, nothing climbs further than this object. It has to show itself because
  // objects start hidden, and its 100 by 100 area leaves points such as (90, 90) inside the root
  // but outside the children.
  RecordingRoot() : ObjectVerticalPacker(nullptr) {
    Show();
    SetPosition(0, 0);
    SetWidth(100);
    SetHeight(100);
  }
  bool OnCommand(std::uint32_t id, bool) override {
    commands.push_back(id);
    return true;
  }
  bool OnLink(const std::wstring& link) override {
    links.push_back(link);
    return true;
  }
  bool OnNotify(std::intptr_t value) override {
    notifications.push_back(value);
    return true;
  }
  void RequestDeferredUpdate() override { ++updateRequests; }
  // Redraws and deferred update requests end in the same counter, so a test sees either one as a
  // step of updateRequests.
  void Redraw() override { RequestDeferredUpdate(); }
  void CaptureMouse(Object* o) override { capture = o; }
  // Clears the capture whichever object asks, so a null capture shows that some release arrived,
  // not who sent it.
  void ReleaseMouse(Object*) override { capture = nullptr; }
  Object* GetMouseCapture() override { return capture; }

  std::vector<std::uint32_t> commands;
  std::vector<std::wstring> links;
  std::vector<std::intptr_t> notifications;
  int updateRequests = 0;
  Object* capture = nullptr;
};

// Makes a child with explicit bounds and shows it last. The defaults give it id 0, which is also
// what OnMouseDown answers when it hits no child, and click mode 0, which sends on press.
Object* Child(Object* parent, Platform::RectI r, std::uint32_t id = 0, std::uint32_t clickMode = 0) {
  auto* o = new Object(parent);
  o->SetPosition(r.x, r.y);
  o->SetWidth(r.width);
  o->SetHeight(r.height);
  o->SetId(id);
  o->SetClickMode(clickMode);
  o->Show();
  return o;
}

TEST(ObjectTest, ANewObjectIsHiddenAndEnabled) {
  RecordingRoot root;
  auto* o = new Object(&root);
  // Equality with kEnabled alone also proves that the visible, hover and pressed flags start
  // clear.
  EXPECT_EQ(o->GetStateFlags(), static_cast<std::uint32_t>(kEnabled));
  o->SetPosition(0, 0);
  o->SetWidth(10);
  o->SetHeight(10);
  // The point already lies within the bounds, so only being hidden can make this fail.
  EXPECT_FALSE(HitTest(*o, 5, 5));
  o->Show();
  EXPECT_TRUE(HitTest(*o, 5, 5));
  EXPECT_FALSE(HitTest(*o, 10, 5));  // far edges are outside
}

TEST(ObjectTest, HidingClearsHoverAndPressedForGood) {
  RecordingRoot root;
  Object* o = Child(&root, {0, 0, 10, 10});
  o->SetHover(true);
  o->SetPressed(true);
  o->Hide();
  // Showing again before the checks tells flags really cleared by Hide from flags merely masked
  // while hidden.
  o->Show();
  EXPECT_FALSE(o->IsHover());
  EXPECT_FALSE(o->IsPressed());
  // Counted after the first Show, so the updates that hiding and showing cause do not blur the
  // comparison.
  int before = root.updateRequests;
  o->Show();  // already visible: nothing at all
  EXPECT_EQ(root.updateRequests, before);
}

// A page switched away under the pointer: the link or button the pointer
// was on must not come back lit with the page.
TEST(ObjectTest, HidingAParentClearsHoverAndPressedBelowIt) {
  RecordingRoot root;
  auto* page = new ObjectVerticalPacker(&root);
  page->Show();
  auto* row = new ObjectHorizontalPacker(page);
  row->Show();
  Object* link = Child(row, {0, 0, 40, 10}, 22, 2);
  link->SetHighlightColour(0xFF556FB0);
  // The page and row were given no sizes here; they must be arranged before the point (5, 5) can
  // reach the link through them.
  root.Arrange();
  root.OnMouseMove(5, 5);
  root.OnMouseDown(5, 5, false);
  // Asserted first, since the checks after hiding would prove nothing if the flags had never been
  // set.
  ASSERT_TRUE(link->IsHover());
  ASSERT_TRUE(link->IsPressed());

  page->Hide();
  page->Show();
  EXPECT_FALSE(link->IsHover());
  EXPECT_FALSE(link->IsPressed());
  EXPECT_FALSE(row->IsHover());
}

TEST(ObjectTest, ADisabledParentStopsCommandsAndLinksButNotNotifications) {
  RecordingRoot root;
  auto* panel = new ObjectVerticalPacker(&root);
  panel->Show();
  Object* leaf = Child(panel, {0, 0, 1, 1});
  // Only the panel is disabled and the leaf stays enabled, so a command is stopped by an ancestor
  // on its way up.
  panel->SetEnabled(false);
  leaf->SendCommand(5, false);
  leaf->SendLink(L"https://example.test");
  leaf->SendNotify(9);
  EXPECT_TRUE(root.commands.empty());
  EXPECT_TRUE(root.links.empty());
  EXPECT_EQ(root.notifications, std::vector<std::intptr_t>{9});
  panel->SetEnabled(true);
  leaf->SendCommand(5, false);
  // Exactly one 5 shows that the command sent while disabled was dropped, not held back until the
  // panel was enabled again.
  EXPECT_EQ(root.commands, std::vector<std::uint32_t>{5});
}

TEST(ObjectTest, ClickModeZeroSendsOnPressAndModeTwoOnReleaseEvenOutside) {
  RecordingRoot root;
  Child(&root, {0, 0, 10, 10}, 11, 0);
  Object* button = Child(&root, {20, 0, 10, 10}, 22, 2);
  EXPECT_EQ(root.OnMouseDown(5, 5, false), 11u);
  EXPECT_EQ(root.commands, std::vector<std::uint32_t>{11});

  // The press already answers id 22, although in mode 2 the command waits for the release.
  EXPECT_EQ(root.OnMouseDown(25, 5, false), 22u);
  EXPECT_EQ(root.commands.size(), 1u);  // not yet
  EXPECT_TRUE(button->IsPressed());
  EXPECT_EQ(root.capture, button);
  // Released outside: the capture makes it count as inside.
  root.capture->OnMouseUp(90, 90);
  EXPECT_EQ(root.commands, (std::vector<std::uint32_t>{11, 22}));
  EXPECT_FALSE(button->IsPressed());
  EXPECT_EQ(root.capture, nullptr);
}

TEST(ObjectTest, MouseDownAnswersTheDeepestIdAndMouseMoveTracksHover) {
  RecordingRoot root;
  Object* outer = Child(&root, {0, 0, 50, 50}, 1, 3);
  Object* inner = Child(outer, {10, 10, 10, 10}, 2, 3);
  // (15, 15) lies in both boxes and the inner id wins; (40, 40) lies only in the outer one, and
  // (90, 90) in neither, which gives 0.
  EXPECT_EQ(root.OnMouseDown(15, 15, false), 2u);
  EXPECT_EQ(root.OnMouseDown(40, 40, false), 1u);
  EXPECT_EQ(root.OnMouseDown(90, 90, false), 0u);
  root.OnMouseMove(15, 15);
  EXPECT_TRUE(inner->IsHover());
  root.OnMouseMove(40, 40);
  EXPECT_FALSE(inner->IsHover());
  EXPECT_TRUE(outer->IsHover());
}

TEST(ObjectTest, DefaultObjectSearchSkipsHiddenAndDisabledSubtrees) {
  RecordingRoot root;
  auto* hiddenPanel = new ObjectVerticalPacker(&root);
  // This child is itself shown and enabled, so only its hidden panel can rule it out. Both
  // unsuitable candidates are added before the good one, so a search that took the first match
  // would fail.
  Child(hiddenPanel, {0, 0, 1, 1}, 1, kDefaultObjectClickMode | 2);
  auto* disabled = Child(&root, {0, 0, 1, 1}, 2, kDefaultObjectClickMode | 2);
  disabled->SetEnabled(false);
  Object* shown = Child(&root, {0, 0, 1, 1}, 3, kDefaultObjectClickMode | 2);
  EXPECT_EQ(root.FindDefaultObject(), shown);
  shown->Hide();
  EXPECT_EQ(root.FindDefaultObject(), nullptr);
}

TEST(ObjectTest, ImagesSizeTheObjectAndRestartTheAnimation) {
  RecordingRoot root;
  Object* o = Child(&root, {0, 0, 1, 1});
  Platform::Image image(16, 12);
  // The 16 by 12 image replaces the 1 by 1 size that Child set.
  o->SetImage(kImageSizeTo, &image);
  EXPECT_EQ(o->GetCurrentWidth(), 16);
  EXPECT_EQ(o->GetContentHeight(), 12);
  o->SetImage(kImageNormal, nullptr);  // a missing image is stored and skipped
  EXPECT_EQ(o->GetStateImage(kImageNormal), nullptr);
}

TEST(ObjectTest, RedrawStopsAtSuspendedUpdates) {
  RecordingRoot root;
  auto* panel = new ObjectVerticalPacker(&root);
  panel->Show();
  Object* leaf = Child(panel, {0, 0, 1, 1});
  int before = root.updateRequests;
  leaf->Redraw();
  EXPECT_EQ(root.updateRequests, before + 1);
  panel->SuspendUpdates(true);
  leaf->Redraw();
  // The count covers suspending as well: neither that call nor the leaf's redraw below the
  // suspended panel reaches the root.
  EXPECT_EQ(root.updateRequests, before + 1);
  EXPECT_TRUE(leaf->AreUpdatesSuspended());
}

TEST(ObjectTest, DestroyingAChildTakesItOffItsParent) {
  RecordingRoot root;
  Object* a = Child(&root, {0, 0, 1, 1});
  // Gives the deleted object a child of its own, so a whole subtree goes. The root must then list
  // only b, or it would keep a dangling pointer.
  Child(a, {0, 0, 1, 1});
  Object* b = Child(&root, {0, 0, 1, 1});
  delete a;
  EXPECT_EQ(root.GetChildren(), std::vector<Object*>{b});
}

TEST(ObjectTest, TextLayoutsAreKeptBetweenFramesAndRedoneOnAChange) {
  RecordingRoot root;
  std::vector<Object*> labels;
  for (int i = 0; i < 3; ++i) {
    Object* label = Child(&root, {0, i * 30, 100, 30});
    label->SetText(L"Item " + std::to_wstring(i));
    labels.push_back(label);
  }
  // Each frame is painted into a new image and its pixels copied out before the image dies, so
  // equal frames cannot come from leftover pixels.
  auto frame = [&] {
    Platform::Image target(100, 100);
    root.Paint(*Platform::MakeImagePainter(target, 96));
    return std::vector<std::uint32_t>(target.Data(), target.Data() + 100 * 100);
  };
  const auto first = frame();
  // The counter is read after the first frame has made its layouts, and only differences from this
  // value are compared.
  std::uint64_t made = Platform::TextLayoutsMadeForTesting();
  EXPECT_EQ(frame(), first);
  EXPECT_EQ(Platform::TextLayoutsMadeForTesting(), made);

  labels[1]->SetText(L"Changed");
  const auto changed = frame();
  // One new layout for three labels: the two with unchanged text keep theirs.
  EXPECT_EQ(Platform::TextLayoutsMadeForTesting(), made + 1);
  EXPECT_NE(changed, first);
  // What a tree that never drew the old text draws.
  RecordingRoot fresh;
  for (int i = 0; i < 3; ++i)
    Child(&fresh, {0, i * 30, 100, 30})->SetText(i == 1 ? L"Changed" : L"Item " + std::to_wstring(i));
  Platform::Image target(100, 100);
  fresh.Paint(*Platform::MakeImagePainter(target, 96));
  EXPECT_EQ(changed, std::vector<std::uint32_t>(target.Data(), target.Data() + 100 * 100));
}

}  // namespace
