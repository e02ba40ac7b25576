// The edit notifications a page receives reach the one box registered under
// the control id (or window) they name; any other id reaches none.

#include "ui/wizard/pages/edit_box_events.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/wizard/support/page_host.h"

namespace OrvaInstaller {
namespace {

// A hint box that notes what it was asked to do.
class NotingBox : public WTLWidgets::HintEditBoxWidget {
 public:
  NotingBox(WTLWidgets::Object* parent, std::uint32_t id)
      : HintEditBoxWidget(L"Hint", parent, id, 200, 30, L"Segoe UI", 9, false) {}
  // The overrides do not call the base class: each one only leaves a note, so the list holds
  // exactly the calls that reached this box, in order.
  void RefreshDisplay() override { noted.push_back("refresh"); }
  void OnSetFocus() override { noted.push_back("set focus"); }
  void OnKillFocus() override { noted.push_back("kill focus"); }
  // Tells the expected context from any other, so a case also fails if the right box is reached
  // with the wrong context.
  Platform::COLORREF ApplyTextColour(Platform::HDC context) override {
    noted.push_back(context == kContext ? "colour" : "colour of another context");
    return 0;
  }

  // A made-up handle that is only compared, never drawn on.
  static inline const Platform::HDC kContext = reinterpret_cast<Platform::HDC>(0x1234);
  std::vector<std::string> noted;
};

constexpr std::uint32_t kFirst = 501;
constexpr std::uint32_t kSecond = 502;
// Registered under no box in this test.
constexpr std::uint32_t kUnknown = 999;

TEST(EditBoxEventsTest, ANotificationReachesOnlyTheBoxItNames) {
  using Pass = std::function<void(const EditBoxes&, NotingBox& second)>;
  using Noted = std::vector<std::string>;
  // Each case names the notes expected of both boxes, so a notification that strays to the wrong
  // one fails as surely as one that is lost. The second box is handed to the pass because its
  // window exists only once the host is presented, whereas the ids are constants.
  const struct {
    const char* name;
    Pass pass;
    Noted first;
    Noted second;
  } cases[] = {
      {"set focus", [](const EditBoxes& boxes, NotingBox&) { PassEditSetFocus(boxes, kSecond); }, {}, {"set focus"}},
      {"kill focus", [](const EditBoxes& boxes, NotingBox&) { PassEditKillFocus(boxes, kFirst); }, {"kill focus"}, {}},
      {"colour by id",
       [](const EditBoxes& boxes, NotingBox&) { PassEditCtlColor(boxes, kSecond, NotingBox::kContext); },
       {},
       {"colour"}},
      {"colour by window",
       [](const EditBoxes& boxes, NotingBox& second) {
         // Takes the window instead of the id, and must find the same box as the case before.
         PassEditCtlColorOfWindow(boxes, second.GetControlWindow(), NotingBox::kContext);
       },
       {},
       {"colour"}},
      {"refresh", [](const EditBoxes& boxes, NotingBox&) { RefreshEditBoxes(boxes); }, {"refresh"}, {"refresh"}},
      {"set focus of an unknown id", [](const EditBoxes& boxes, NotingBox&) { PassEditSetFocus(boxes, kUnknown); },
       {}, {}},
      {"kill focus of an unknown id", [](const EditBoxes& boxes, NotingBox&) { PassEditKillFocus(boxes, kUnknown); },
       {}, {}},
      {"colour of an unknown id",
       [](const EditBoxes& boxes, NotingBox&) { PassEditCtlColor(boxes, kUnknown, NotingBox::kContext); }, {}, {}},
      // A dialog's own controls (buttons, statics) send colour messages too.
      {"colour of a window without a box",
       [](const EditBoxes& boxes, NotingBox& second) {
         // The parent is a real window, but not the control window of either box, so the lookup
         // has to come back with nothing and leave both boxes alone.
         PassEditCtlColorOfWindow(boxes, Platform::GetParent(second.GetControlWindow()), NotingBox::kContext);
       },
       {},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PagesTest::PageHost host;
    auto* first = new NotingBox(&host, kFirst);
    auto* second = new NotingBox(&host, kSecond);
    first->Show();
    second->Show();
    host.Present(512, 512);
    // The cases by window depend on this: with a null window or one shared by both boxes they
    // would prove nothing, so the test stops here.
    ASSERT_NE(second->GetControlWindow(), nullptr);
    ASSERT_NE(first->GetControlWindow(), second->GetControlWindow());
    // Showing and presenting may leave notes of their own. They are cleared so that only the pass
    // below counts.
    first->noted.clear();
    second->noted.clear();
    // Keyed by the same ids the boxes were created with; the passes look up their target here.
    const EditBoxes boxes{{kFirst, first}, {kSecond, second}};
    c.pass(boxes, *second);
    EXPECT_EQ(first->noted, c.first);
    EXPECT_EQ(second->noted, c.second);
  }
}

}  // namespace
}  // namespace OrvaInstaller
