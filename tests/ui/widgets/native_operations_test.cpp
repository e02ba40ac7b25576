/*
 * Checks how wheel messages, scroll offsets, native synchronisation and own windows travel through
 * an object tree. Input is injected or posted to the host window and pumped, or a method is called
 * directly on an object, and Recorder leaves note what reached them. Own windows depend on a
 * global switch that is expected to be off; one fixture turns it on for its test and off again
 * afterwards.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/window/headless.h"
#include "platform/window/message_loop.h"
#include "platform/window/window.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/command_root.h"
#include "ui/widgets/host_root.h"

// The operations that reach native windows: the wheel, the scroll offset and
// the synchronisation of native controls, and the own windows of objects.
namespace {
using namespace WTLWidgets;
using namespace Platform::Win32;
using WidgetsTest::CommandRoot;
using WidgetsTest::Pump;



// Records what a native-control widget would act on.
class Recorder : public Object {
 public:
  // Takes just the width and height of the rectangle; the position comes from the parent's
  // packing.
  Recorder(Object* parent, Platform::RectI r) : Object(parent) {
    SetFixedHeight(r.height);
    SetWidth(r.width);
    Show();
  }
  // Notes the point, then calls the base so that the normal handling still takes place.
  void OnMouseWheel(std::int32_t x, std::int32_t y, Platform::WPARAM w, Platform::LPARAM l) override {
    wheels.push_back({x, y});
    Object::OnMouseWheel(x, y, w, l);
  }
  // Records without calling the base, so the offset goes no further than this object.
  void SetScrollOffset(std::int32_t dx, std::int32_t dy) override { offsets.push_back({dx, dy}); }
  void SyncNativeWindows() override { ++syncs; }
  std::vector<Platform::POINT> wheels;
  std::vector<Platform::POINT> offsets;
  int syncs = 0;
};

// Scrolls its content by the wheel, as a scroll area does.
class WheelPanel : public ObjectVerticalPacker {
 public:
  explicit WheelPanel(Object* parent) : ObjectVerticalPacker(parent) { Show(); }
  void OnMouseWheel(std::int32_t x, std::int32_t y, Platform::WPARAM w, Platform::LPARAM l) override {
    // The children get the wheel first, at the positions the user saw, and the content is scrolled
    // afterwards.
    ObjectVerticalPacker::OnMouseWheel(x, y, w, l);
    // The high word of w is a signed delta. Without the 16-bit cast a turn of -120 would read as
    // 65416. A delta of 120 gives an offset of -120 / 4 = -30.
    SetScrollOffset(0, -static_cast<std::int16_t>(w >> 16) / 4);
  }
};

TEST(NativeOperationsTest, TheWheelReachesTheChildrenUnderThePointAndScrollsTheirContent) {
  CommandRoot root;
  auto* panel = new WheelPanel(&root);
  auto* top = new Recorder(panel, {0, 0, 100, 30});
  auto* bottom = new Recorder(panel, {0, 0, 100, 30});
  auto* hidden = new Recorder(panel, {0, 0, 100, 30});
  hidden->Hide();
  root.Relayout();
  Pump();
  // The visible children are 30 high each, so y = 40 falls in the second one. It is recorded as
  // 40, not 10: the point is not made relative to the child. This injected wheel carries no delta,
  // hence the zero offsets below.
  ASSERT_TRUE(Platform::InjectMouse(root.GetHostWindow(), WM_MOUSEWHEEL, 10, 40));
  Pump();
  ASSERT_EQ(bottom->wheels.size(), 1u);
  EXPECT_EQ(bottom->wheels[0].x, 10);
  EXPECT_EQ(bottom->wheels[0].y, 40);
  EXPECT_TRUE(top->wheels.empty());
  EXPECT_TRUE(hidden->wheels.empty());
  // The panel's offset reaches every child, hidden ones included.
  for (Recorder* r : {top, bottom, hidden}) {
    ASSERT_EQ(r->offsets.size(), 1u);
    EXPECT_EQ(r->offsets[0].y, 0);
  }
  // A delta given with the message travels with it.
  Platform::PostMessageW(root.GetHostWindow(), WM_MOUSEWHEEL, static_cast<Platform::WPARAM>(120) << 16,
                         Platform::MakePointParam(5, 5));
  Pump();
  // The point 5, 5 lies in the first child, so that one gets the wheel this time, while both get
  // the new offset.
  EXPECT_EQ(top->wheels.size(), 1u);
  EXPECT_EQ(top->offsets.back().y, -30);
  EXPECT_EQ(bottom->offsets.back().y, -30);
}

TEST(NativeOperationsTest, AnObjectHiddenInTheTreePassesNoWheel) {
  ObjectVerticalPacker root(nullptr);
  root.SetWidth(100);
  root.SetHeight(100);
  auto* panel = new ObjectVerticalPacker(&root);
  panel->Show();
  auto* child = new Recorder(panel, {0, 0, 100, 30});
  root.Show();
  root.Arrange();
  // Called on the panel itself, so the root has no chance to stop the wheel on the way down.
  panel->OnMouseWheel(10, 10, 0, 0);
  EXPECT_EQ(child->wheels.size(), 1u);
  // The panel's own visibility is unchanged; hiding an ancestor is enough to stop the wheel.
  root.Hide();
  panel->OnMouseWheel(10, 10, 0, 0);
  EXPECT_EQ(child->wheels.size(), 1u);
}

TEST(NativeOperationsTest, ResumingUpdatesSynchronisesTheNativeWindowsBelow) {
  CommandRoot root;
  auto* panel = new ObjectVerticalPacker(&root);
  auto* leaf = new Recorder(panel, {0, 0, 10, 10});
  // Suspending must not synchronise anything; the single call comes when updates resume.
  panel->SuspendUpdates(true);
  EXPECT_EQ(leaf->syncs, 0);
  panel->SuspendUpdates(false);
  EXPECT_EQ(leaf->syncs, 1);
  // Called on the root, it passes through the panel to reach the leaf.
  root.SyncNativeWindows();
  EXPECT_EQ(leaf->syncs, 2);
}

TEST(NativeOperationsTest, UserDataIsOnlyStored) {
  Object root(nullptr);
  auto* area = new Object(&root);
  auto* text = new Object(&root);
  EXPECT_EQ(text->GetUserData(), nullptr);
  text->SetUserData(area);
  // The stored pointer comes back as it was given, and the object it points to gets no link in
  // return.
  EXPECT_EQ(text->GetUserData(), area);
  EXPECT_EQ(area->GetUserData(), nullptr);
}

TEST(NativeOperationsTest, ObjectsHaveNoOwnWindowsWhileTheSwitchIsOff) {
  // The switch is shared by the whole process, so a test that left it on would make the checks
  // below meaningless.
  ASSERT_FALSE(AreOwnWindowsEnabled());
  CommandRoot root;
  // The object asks for a check-box window and still gets none. The host's child count of 0 shows
  // that the root has none either.
  auto* o = new Object(&root, kCreateCheckBoxWindow);
  o->Show();
  EXPECT_EQ(o->GetOwnWindow(), nullptr);
  EXPECT_EQ(o->GetWindow(), nullptr);
  EXPECT_EQ(Platform::GetChildCount(root.GetHostWindow()), 0u);
}

class OwnWindowsTest : public ::testing::Test {
 protected:
  // Turned on before the test body makes its first object, and turned off after the objects local
  // to that body are destroyed.
  OwnWindowsTest() { SetOwnWindowsEnabled(true); }
  ~OwnWindowsTest() override { SetOwnWindowsEnabled(false); }
};

TEST_F(OwnWindowsTest, AnOwnWindowFollowsTheObjectAndClicksIt) {
  CommandRoot root;
  Platform::HWND host = root.GetHostWindow();
  auto* panel = new ObjectVerticalPacker(&root);
  auto* box = new Object(panel, kCreateCheckBoxWindow);
  box->SetText(L"Agree");
  box->SetId(31);
  box->SetFixedHeight(20);
  box->SetWidth(50);
  box->SetClickMode(2);
  panel->Show();
  box->Show();
  root.Relayout();

  Platform::HWND panelWindow = panel->GetOwnWindow();
  Platform::HWND window = box->GetOwnWindow();
  ASSERT_NE(panelWindow, nullptr);
  ASSERT_NE(window, nullptr);
  // The root is an object too: its own window is the host's child.
  ASSERT_NE(root.GetOwnWindow(), nullptr);
  EXPECT_EQ(Platform::GetParent(root.GetOwnWindow()), host);
  EXPECT_EQ(Platform::GetParent(panelWindow), root.GetOwnWindow());
  EXPECT_EQ(Platform::GetParent(window), panelWindow);  // nested in the nearest own window
  EXPECT_EQ(box->GetWindow(), window);
  EXPECT_EQ(Platform::GetWindowTextW(window), L"Agree");
  EXPECT_EQ(Platform::GetWindowLongPtrW(window, GWLP_ID), 31);
  // The low four bits of a button's style hold its type, so the mask leaves out flags such as
  // visible or child.
  EXPECT_EQ(Platform::GetWindowLongPtrW(window, GWL_STYLE) & 0xF, 2);  // check-box style
  EXPECT_EQ(Platform::GetWindowLongPtrW(panelWindow, GWL_STYLE) & 0xF, 0);
  EXPECT_TRUE(Platform::IsWindowVisible(window));

  // Changed again once the window exists, to show that later changes are passed on to it.
  box->SetText(L"I agree");
  box->SetId(32);
  EXPECT_EQ(Platform::GetWindowTextW(window), L"I agree");
  EXPECT_EQ(Platform::GetWindowLongPtrW(window, GWLP_ID), 32);

  // A press on the window clicks the object: a press and release at its text.
  Platform::SendMessageW(window, WM_LBUTTONDOWN, 0, 0);
  // SendMessageW returns after the message is handled, so no pump is needed. One press is enough
  // for the command, which carries the new id 32.
  EXPECT_EQ(root.commands, (std::vector<std::uint32_t>{32}));

  // The box is not disabled itself, but its window has to follow the state of the panel above it.
  panel->SetEnabled(false);
  EXPECT_FALSE(Platform::IsWindowEnabled(window));
  Platform::SendMessageW(window, WM_LBUTTONDOWN, 0, 0);  // a disabled window does not click
  panel->SetEnabled(true);
  EXPECT_TRUE(Platform::IsWindowEnabled(window));
  panel->Hide();
  EXPECT_FALSE(Platform::IsWindowVisible(window));
  Platform::SendMessageW(window, WM_LBUTTONDOWN, 0, 0);  // nor does a hidden one
  // Still the one command from the first press: neither the disabled nor the hidden window added
  // another.
  EXPECT_EQ(root.commands.size(), 1u);

  // Deleting the object destroys its own window but leaves the panel's window, its parent, in
  // place.
  delete box;
  EXPECT_FALSE(Platform::IsWindow(window));
  EXPECT_TRUE(Platform::IsWindow(panelWindow));
}

}  // namespace
