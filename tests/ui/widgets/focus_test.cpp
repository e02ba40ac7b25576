/*
 * Sends Tab and Enter to a root window and checks which object gets the focus or has its id sent
 * as a command.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/window/message_loop.h"
#include "platform/window/window.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/command_root.h"
#include "ui/widgets/host_root.h"

namespace {
using namespace WTLWidgets;
using namespace Platform::Win32;
using WidgetsTest::CommandRoot;


// Takes the keyboard but leaves Enter to the dialog, as an edit box does.
class NoEnter : public Object {
 public:
  using Object::Object;
  bool HandlesEnterKey() const override { return false; }
};

// When made is given, parent is ignored, so that object must have been built with its own parent.
Object* Focusable(Object* parent, std::uint32_t mode, std::uint32_t id, Object* made = nullptr) {
  Object* o = made ? made : new Object(parent);
  o->SetFocusMode(mode);
  o->SetId(id);
  o->Show();
  return o;
}

TEST(FocusTest, TabFollowsTheOrderInWhichTheObjectsFirstGotWindows) {
  CommandRoot root;
  Object* a = Focusable(&root, 1, 1);
  auto* hidden = new Object(&root);
  hidden->SetFocusMode(1);
  hidden->Hide();
  Object* disabled = Focusable(&root, 1, 3);
  disabled->SetEnabled(false);
  Focusable(&root, 2, 4);  // focusable, not a tab stop
  Object* e = Focusable(&root, 1, 5);

  a->SetFocused(true);
  EXPECT_EQ(Platform::GetFocus(), a->GetFocusWindow());
  // Tab passes over the hidden object, the disabled one and the one with mode 2, and lands on the
  // last.
  ASSERT_TRUE(root.Key(VK_TAB));
  EXPECT_TRUE(e->IsFocused());
  EXPECT_FALSE(a->IsFocused());
  // Past the last tab stop the order wraps round to the first.
  ASSERT_TRUE(root.Key(VK_TAB));
  EXPECT_TRUE(a->IsFocused());

  disabled->SetEnabled(true);  // enabling brings its window back into the order
  // The object enabled again takes its old place between the other two, not one at the end.
  ASSERT_TRUE(root.Key(VK_TAB));
  EXPECT_TRUE(disabled->IsFocused());
}

TEST(FocusTest, EnterActivatesTheFocusedObjectOrElseTheDefaultOne) {
  CommandRoot root;
  Object* button = Focusable(&root, 1, 5);
  Object* edit = Focusable(&root, 1, 6, new NoEnter(&root));
  Object* byDefault = Focusable(&root, 0, 9);
  byDefault->SetClickMode(kDefaultObjectClickMode | 2);

  button->SetFocused(true);
  ASSERT_TRUE(root.Key(VK_RETURN));
  edit->SetFocused(true);
  EXPECT_FALSE(button->IsFocused());
  ASSERT_TRUE(root.Key(VK_RETURN));
  // The button answers Enter with its own id 5. The edit leaves the key alone, so the default
  // object sends 9 and 6 never appears.
  EXPECT_EQ(root.commands, (std::vector<std::uint32_t>{5, 9}));

  edit->SetFocused(false);  // the focus goes back to the dialog window
  EXPECT_EQ(Platform::GetFocus(), root.GetHostWindow());
}

}  // namespace
