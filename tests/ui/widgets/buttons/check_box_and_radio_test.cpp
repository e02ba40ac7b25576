/*
 * Drives check boxes and radio buttons with injected mouse and key messages, then compares their
 * state with the command ids that CommandRoot recorded. Each test builds its widgets under a root
 * and calls Relayout before it clicks, because the clicks aim at laid-out positions. Pump
 * dispatches the injected messages, so results are read only after it.
 */
#include <gtest/gtest.h>

#include "../command_root.h"
#include "../grid_metrics_fixture.h"
#include "platform/window/headless.h"
#include "ui/widgets/buttons/labelled_check_box.h"

namespace {

using namespace WTLWidgets;
using WidgetsTest::CommandRoot;
using WidgetsTest::Pump;

class CheckBoxAndRadioTest : public GridMetricsTest {
 protected:
  // Press and release are pumped separately, so the press has taken full effect before the release
  // is queued. A failed ASSERT here leaves only this helper, not the test that called it.
  void Click(CommandRoot& root, std::int32_t x, std::int32_t y) {
    ASSERT_TRUE(Platform::InjectMouse(root.GetHostWindow(), Platform::Win32::WM_LBUTTONDOWN, x, y));
    Pump();
    ASSERT_TRUE(Platform::InjectMouse(root.GetHostWindow(), Platform::Win32::WM_LBUTTONUP, x, y));
    Pump();
  }
};

TEST_F(CheckBoxAndRadioTest, ACheckBoxSendsItsIdOnPressAfterTheChangeAndAgainOnRelease) {
  CommandRoot root;
  auto* box = new CheckBox(&root, 7, 16, 16);
  root.Relayout();
  ASSERT_TRUE(Platform::InjectMouse(root.GetHostWindow(), Platform::Win32::WM_LBUTTONDOWN, 4, 4));
  Pump();
  EXPECT_TRUE(box->IsChecked());
  EXPECT_EQ(root.commands, (std::vector<std::uint32_t>{7}));
  ASSERT_TRUE(Platform::InjectMouse(root.GetHostWindow(), Platform::Win32::WM_LBUTTONUP, 4, 4));
  Pump();
  EXPECT_EQ(root.commands, (std::vector<std::uint32_t>{7, 7}));
  EXPECT_TRUE(box->IsChecked());
}

TEST_F(CheckBoxAndRadioTest, PressesOnCheckBoxesFollowTheirIdAndEnabledState) {
  struct Case {
    const char* name;
    std::uint32_t id;
    bool enabled;
    bool checkedAfter;
    std::vector<std::uint32_t> commands;
  };
  // A full click on an enabled box sends its id twice, once for the press and once for the
  // release, hence {3, 3}.
  const Case cases[] = {
      {"enabled", 3, true, true, {3, 3}},
      {"id 0: toggled, nothing sent", 0, true, true, {}},
      {"disabled: nothing at all", 3, false, false, {}},
  };
  for (const Case& c : cases) {
    CommandRoot root;
    auto* box = new CheckBox(&root, c.id, 16, 16);
    box->SetEnabled(c.enabled);
    root.Relayout();
    Click(root, 4, 4);
    EXPECT_EQ(box->IsChecked(), c.checkedAfter) << c.name;
    EXPECT_EQ(root.commands, c.commands) << c.name;
  }
}

TEST_F(CheckBoxAndRadioTest, SpaceOnAFocusedCheckBoxTogglesIt) {
  CommandRoot root;
  auto* box = new CheckBox(&root, 4, 16, 16);
  root.Relayout();
  box->SetFocused(true);
  ASSERT_TRUE(Platform::InjectKeyPress(root.GetHostWindow(), Platform::Win32::VK_SPACE));
  Pump();
  EXPECT_TRUE(box->IsChecked());
  // One id for the whole key press, where a mouse click gives two.
  EXPECT_EQ(root.commands, (std::vector<std::uint32_t>{4}));
}

TEST_F(CheckBoxAndRadioTest, ARadioGroupKeepsExactlyOneChecked) {
  CommandRoot root;
  auto group = std::make_shared<RadioButtonGroup>();
  auto* row = new ObjectHorizontalPacker(&root);
  RadioButton* buttons[3];
  // The buttons are 16 wide and lie side by side from x = 0, 16 and 32, with ids 10, 11 and 12; a
  // click at 16 + 4 therefore lands on the second.
  for (std::uint32_t i = 0; i < 3; ++i) buttons[i] = new RadioButton(row, 10 + i, 16, 16, group);
  row->Show();
  root.Relayout();
  group->Select(buttons[0]);
  auto checked = [&] {
    std::vector<bool> states;
    for (RadioButton* b : buttons) states.push_back(b->IsChecked());
    return states;
  };
  Click(root, 16 + 4, 4);
  EXPECT_EQ(checked(), (std::vector<bool>{false, true, false}));
  // Only the click is recorded: the Select that set the starting state sent no command.
  EXPECT_EQ(root.commands, (std::vector<std::uint32_t>{11, 11}));
  // The checked one: nothing from the press, states unchanged.
  root.commands.clear();
  Click(root, 16 + 4, 4);
  EXPECT_EQ(checked(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(root.commands, (std::vector<std::uint32_t>{11}));  // the release only
  // A disabled one changes nothing.
  buttons[2]->SetEnabled(false);
  // x = 36 falls on the third button. Only the states are compared afterwards, not the commands.
  Click(root, 32 + 4, 4);
  EXPECT_EQ(checked(), (std::vector<bool>{false, true, false}));
  // Select of a checked button still unchecks the others.
  buttons[0]->SetChecked(true);
  group->Select(buttons[1]);
  EXPECT_EQ(checked(), (std::vector<bool>{false, true, false}));
}

TEST_F(CheckBoxAndRadioTest, TheLabelOfALabelledCheckBoxTogglesItAndTheLabelOfARadioSelectsIt) {
  CommandRoot root;
  auto* row = new LabelledCheckBox(&root, L"Agree", L"", 9, 16, 8);
  auto group = std::make_shared<RadioButtonGroup>();
  auto* first = new LabelledRadioButton(&root, L"One", L"", 21, 16, group, 8);
  auto* second = new LabelledRadioButton(&root, L"Two", L"", 22, 16, group, 8);
  // The first radio starts selected so that the later click on the second has something to
  // uncheck.
  first->Select();
  root.Relayout();
  Label* label = row->GetLabel();
  // The label's position is known only after Relayout. The offset puts the click inside the text,
  // away from the box itself.
  Click(root, label->GetX() + 4, label->GetY() + 5);
  EXPECT_TRUE(row->IsChecked());
  // The click on the label also gives the box the focus, as the keyboard needs it there.
  EXPECT_TRUE(row->GetCheckBox()->IsFocused());
  Label* two = second->GetLabel();
  Click(root, two->GetX() + 4, two->GetY() + 5);
  EXPECT_TRUE(second->IsChecked());
  EXPECT_FALSE(first->IsChecked());
  // The first command being 9 shows that selecting the first radio in code sent nothing before the
  // clicks. For 22 the test asks only that it was sent, not how often.
  EXPECT_EQ(root.commands.front(), 9u);
  EXPECT_NE(std::find(root.commands.begin(), root.commands.end(), 22u), root.commands.end());
}

}  // namespace
