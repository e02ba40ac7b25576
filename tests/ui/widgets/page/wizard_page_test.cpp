// What the wizard passes to the page it shows, the page being its
// ControlEventsHandler, reaches the page's boxes: the notifications of a
// control id its box, and the showing every box before the page's own OnShow.

#include "ui/widgets/page/wizard_page.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../command_root.h"
#include "../noting_edit_box.h"

namespace OrvaInstaller {
namespace {

using WidgetsTest::NotingEditBox;

constexpr std::uint32_t kUserName = 502;
constexpr std::uint32_t kPassword = 503;
constexpr std::uint32_t kUnknown = 999;

// A page whose two boxes stand in a panel of their own, as an account
// chooser's do.
class TwoBoxPage : public WizardPage {
 public:
  TwoBoxPage(WTLWidgets::Object* parent, std::vector<std::string>& noted) : WizardPage(parent), noted_(noted) {
    auto* panel = new WTLWidgets::ObjectVerticalPacker(this);
    panel->Show();
    for (const std::uint32_t id : {kUserName, kPassword}) {
      auto* box = new NotingEditBox(panel, id, noted);
      box->Show();
      Edits()[id] = box;
    }
  }

 protected:
  void OnShow() override { noted_.push_back("page shown"); }

 private:
  std::vector<std::string>& noted_;
};

TEST(WizardPageTest, TheWizardsNotificationsReachTheBoxOfTheIdAndShowingRefreshesTheBoxesFirst) {
  using Noted = std::vector<std::string>;
  using Handler = ControlEventsHandler;
  const struct {
    const char* name;
    std::function<void(WizardPage&)> pass;
    Noted noted;
  } cases[] = {
      {"showing", [](WizardPage& page) { page.PrepareToShow(); }, {"refresh", "refresh", "page shown"}},
      {"set focus", [](Handler& page) { page.OnEditSetFocus(kPassword); }, {"set focus"}},
      {"kill focus", [](Handler& page) { page.OnEditKillFocus(kUserName); }, {"kill focus"}},
      {"colour", [](Handler& page) { page.OnEditCtlColor(kPassword, NotingEditBox::kContext); }, {"colour"}},
      {"an id without a box",
       [](Handler& page) {
         page.OnEditSetFocus(kUnknown);
         page.OnEditKillFocus(kUnknown);
         page.OnEditCtlColor(kUnknown, NotingEditBox::kContext);
       },
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Noted noted;
    WidgetsTest::CommandRoot host;
    auto* page = new TwoBoxPage(&host, noted);
    page->Show();
    WidgetsTest::Pump();
    noted.clear();
    c.pass(*page);
    EXPECT_EQ(noted, c.noted);
  }
}

}  // namespace
}  // namespace OrvaInstaller
