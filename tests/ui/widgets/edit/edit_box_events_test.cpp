// The edit notifications a page receives reach the one box registered under
// the control id (or window) they name; any other id reaches none.

#include "ui/widgets/edit/edit_box_events.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../command_root.h"
#include "../noting_edit_box.h"

namespace WTLWidgets {
namespace {

using WidgetsTest::NotingEditBox;

constexpr std::uint32_t kFirst = 501;
constexpr std::uint32_t kSecond = 502;
// Left out of the EditBoxes list below, so a lookup by this id finds no box.
constexpr std::uint32_t kUnknown = 999;

TEST(EditBoxEventsTest, ANotificationReachesOnlyTheBoxItNames) {
  using Pass = std::function<void(const EditBoxes&, NotingEditBox& second)>;
  using Noted = std::vector<std::string>;
  const Platform::HDC context = NotingEditBox::kContext;
  // Each row gives the notes the two boxes must hold once pass has run; an empty list means that
  // box was not called. The second box is handed in because the rows that name a window need its
  // control, which exists once the loop below has laid out the host.
  const struct {
    const char* name;
    Pass pass;
    Noted first;
    Noted second;
  } cases[] = {
      {"set focus", [](const EditBoxes& b, NotingEditBox&) { PassEditSetFocus(b, kSecond); }, {}, {"set focus"}},
      {"kill focus", [](const EditBoxes& b, NotingEditBox&) { PassEditKillFocus(b, kFirst); }, {"kill focus"}, {}},
      {"colour by id", [&](const EditBoxes& b, NotingEditBox&) { PassEditCtlColor(b, kSecond, context); }, {},
       {"colour"}},
      {"colour by window",
       [&](const EditBoxes& b, NotingEditBox& second) {
         PassEditCtlColorOfWindow(b, second.GetControlWindow(), context);
       },
       {},
       {"colour"}},
      {"refresh", [](const EditBoxes& b, NotingEditBox&) { RefreshEditBoxes(b); }, {"refresh"}, {"refresh"}},
      {"set focus of an unknown id", [](const EditBoxes& b, NotingEditBox&) { PassEditSetFocus(b, kUnknown); }, {}, {}},
      {"kill focus of an unknown id", [](const EditBoxes& b, NotingEditBox&) { PassEditKillFocus(b, kUnknown); }, {},
       {}},
      {"colour of an unknown id", [&](const EditBoxes& b, NotingEditBox&) { PassEditCtlColor(b, kUnknown, context); },
       {}, {}},
      // A dialog's own controls (buttons, statics) send colour messages too.
      {"colour of a window without a box",
       [&](const EditBoxes& b, NotingEditBox& second) {
         // The parent of the control is a real window but the control of neither box, so the
         // lookup by window must end without a call.
         PassEditCtlColorOfWindow(b, Platform::GetParent(second.GetControlWindow()), context);
       },
       {},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Noted firstNoted;
    Noted secondNoted;
    WidgetsTest::CommandRoot host;
    auto* first = new NotingEditBox(&host, kFirst, firstNoted);
    auto* second = new NotingEditBox(&host, kSecond, secondNoted);
    first->Show();
    second->Show();
    host.Place(0, 0, 512, 512);
    WidgetsTest::Pump();
    // The rows that look up by window prove nothing if a control is missing or both boxes share
    // one, so the test stops here in that case.
    ASSERT_NE(second->GetControlWindow(), nullptr);
    ASSERT_NE(first->GetControlWindow(), second->GetControlWindow());
    // Showing and laying out may already have left notes; clearing them leaves what pass itself
    // causes.
    firstNoted.clear();
    secondNoted.clear();
    const EditBoxes boxes{{kFirst, first}, {kSecond, second}};
    c.pass(boxes, *second);
    EXPECT_EQ(firstNoted, c.first);
    EXPECT_EQ(secondNoted, c.second);
  }
}

}  // namespace
}  // namespace WTLWidgets
