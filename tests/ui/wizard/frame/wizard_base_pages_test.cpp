// The frame's own page operations: the issues, help and completed pages,
// the cancel flag of the progress page from the MSI run's thread, and the
// notifications of native controls on the pages.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/window/controls.h"
#include "platform/window/headless.h"
#include "platform/window/window.h"
#include "support/message_pump.h"
#include "support/recording_opener.h"
#include "ui/widgets/edit/hint_edit_box_widget.h"
#include "ui/widgets/edit/rich_edit_widget.h"
#include "ui/wizard/support/test_wizard.h"

namespace {
using namespace OrvaInstaller;
using namespace Platform::Win32;
using TestSupport::PumpQueuedMessages;
using TestSupport::RecordingOpener;
using WizardTest::ShownWizard;
using WizardTest::TestWizard;


TEST(WizardBasePagesTest, LaunchIssuesShowOnTheIssuesPageWithNoWayForward) {
  ShownWizard shown;
  TestWizard& wizard = shown.wizard;
  // Handed in before ShowIssues, which passes the collected issues on to the page.
  wizard.GetLaunchIssues()->Consume({EnterpriseInstaller::kMessageError, L"Unsupported system."});
  wizard.ShowIssues();
  WizardTest::IssuesPage& page = *wizard.frame.issues;
  EXPECT_EQ(wizard.GetCurrentPage(), &page);
  // Stops the test here when the list is empty, because the next check reads its first element.
  ASSERT_EQ(page.issues.size(), 1u);
  EXPECT_EQ(page.issues[0].text, L"Unsupported system.");
  EXPECT_FALSE(page.nextUpgrade);
  EXPECT_FALSE(page.nextEnabled);
  EXPECT_FALSE(page.backVisible);
  EXPECT_FALSE(page.thirdVisible);
  // The window buttons still close it, with the exit question.
  EXPECT_FALSE(wizard.IsFinished());
}

// Each row pairs a call with the page it must end on and with what the completed page must have
// recorded by then.
TEST(WizardBasePagesTest, TheHelpAndCompletedPagesFinishTheWizard) {
  struct Case {
    const char* name;
    std::function<void(TestWizard&)> show;
    std::function<WizardPage*(TestWizard&)> page;
    std::vector<std::wstring> completedShows;
  };
  const Case cases[] = {
      {"help", [](TestWizard& w) { w.ShowHelp(false); }, [](TestWizard& w) { return w.frame.help; }, {}},
      {"help with the option issues", [](TestWizard& w) { w.ShowHelp(true); },
       [](TestWizard& w) { return w.frame.help; }, {}},
      {"completed with errors", [](TestWizard& w) { w.ShowCompletedWithErrors(); },
       [](TestWizard& w) { return w.frame.completed; }, {L"errors"}},
      {"completed with a message", [](TestWizard& w) { w.ShowCompletedWithMessage(L"Done."); },
       [](TestWizard& w) { return w.frame.completed; }, {L"message: Done."}},
      {"completed with a restart", [](TestWizard& w) { w.ShowCompletedWithRestart(); },
       [](TestWizard& w) { return w.frame.completed; }, {L"restart"}},
  };
  for (const Case& c : cases) {
    // A fresh wizard for each row, so neither the finished state nor the recorded entries carry
    // over.
    ShownWizard shown;
    TestWizard& wizard = shown.wizard;
    c.show(wizard);
    EXPECT_EQ(wizard.GetCurrentPage(), c.page(wizard)) << c.name;
    EXPECT_TRUE(wizard.IsFinished()) << c.name;
    // The help rows expect an empty list: showing help must leave the completed page untouched.
    EXPECT_EQ(wizard.frame.completed->shown, c.completedShows) << c.name;
    // The expected flag is derived from the row's name, so renaming that row means changing this
    // text too.
    EXPECT_EQ(wizard.frame.helpWithIssues, std::string(c.name) == "help with the option issues") << c.name;
  }
}

TEST(WizardBasePagesTest, TheCancelFlagReachesTheProgressPageOnTheWizardsThread) {
  ShownWizard shown;
  TestWizard& wizard = shown.wizard;
  wizard.SetCancelEnabled(true);
  // The main thread pumps nothing until the join returns, so the call must not wait for the
  // wizard's loop: a sent message instead of a posted one would hang here.
  std::thread msiRun([&] { wizard.SetCancelEnabled(false); });
  // (unused)
  msiRun.join();
  // Posted from the other thread: the page hears it from the wizard's loop.
  EXPECT_EQ(wizard.frame.progress->cancelEnabled, (std::vector<bool>{true}));
  // Delivers the posted flag, which adds the false behind the true set directly on this thread.
  PumpQueuedMessages();
  EXPECT_EQ(wizard.frame.progress->cancelEnabled, (std::vector<bool>{true, false}));
}

// A page with one hint box that notes the changes the wizard passes it.
class EditPage : public WizardPage {
 public:
  static constexpr std::uint32_t kBox = 1201;
  explicit EditPage(WTLWidgets::Object* parent) : WizardPage(parent) {
    box = new WTLWidgets::HintEditBoxWidget(L"Host name", this, kBox, 200, 30, L"Segoe UI", 9, false);
    box->Show();
    // Registers the box under its id, which is how the wizard finds the control that a
    // notification belongs to.
    Edits()[kBox] = box;
  }
  // Notes the id for each change, so the length of the list is the number of notifications passed
  // on.
  void OnEditChange(std::uint32_t id) override { changes.push_back(id); }
  WTLWidgets::HintEditBoxWidget* box;
  std::vector<std::uint32_t> changes;
};

TEST(WizardBasePagesTest, AnEditBoxsNotificationsReachTheCurrentPageAsItsControlEventsHandler) {
  ShownWizard shown;
  // Two pages with a box of the same id: only the shown one hears it.
  auto* behind = new EditPage(shown.wizard.GetPageArea());
  auto* page = new EditPage(shown.wizard.GetPageArea());
  shown.wizard.ShowPage(behind);
  // Leaves the first page made but hidden, with its box still registered under the same id.
  shown.wizard.ShowPage(page);
  PumpQueuedMessages();
  // Drops whatever making and showing the pages caused, so the counts below start from zero.
  behind->changes.clear();
  page->changes.clear();
  Platform::HWND control = page->box->GetControlWindow();
  ASSERT_NE(control, nullptr);
  // The hint is real text of the control while the box is empty and without the focus.
  EXPECT_EQ(Platform::GetWindowTextW(control), L"Host name");
  // A click in the box, then a key, as a person gives them.
  Platform::RECT rect{};
  Platform::GetWindowRect(control, &rect);
  // Injected into the wizard's window and not into the control, so finding the box under the point
  // is part of the test. Five pixels in from the corner lies inside the 200 by 30 box.
  ASSERT_TRUE(Platform::InjectMouse(shown.window, WM_LBUTTONDOWN, rect.left + 5, rect.top + 5));
  ASSERT_TRUE(Platform::InjectMouse(shown.window, WM_LBUTTONUP, rect.left + 5, rect.top + 5));
  PumpQueuedMessages();
  EXPECT_EQ(Platform::GetWindowTextW(control), L"") << "the focus did not reach the box: the hint stayed";
  using Changes = std::vector<std::uint32_t>;
  EXPECT_EQ(page->changes, Changes{EditPage::kBox}) << "the hint going away is a change";
  // Goes straight to the control, which the click has given the focus and emptied of its hint.
  ASSERT_TRUE(Platform::InjectKey(control, WM_CHAR, 'a'));
  PumpQueuedMessages();
  EXPECT_EQ(page->box->GetEditText(), L"a");
  // One entry for the hint going away and one for the typed letter.
  EXPECT_EQ(page->changes, (Changes{EditPage::kBox, EditPage::kBox}));
  EXPECT_TRUE(behind->changes.empty());
}

// A rich text on the first page whose link a press reaches.
struct LinkOnAPage {
  // Declared first because the rich text is made as a child of this wizard's first page, the one
  // shown after Start.
  ShownWizard shown;
  WTLWidgets::RichEditWidget* rich = nullptr;
  explicit LinkOnAPage(const std::wstring& rtf) {
    rich = new WTLWidgets::RichEditWidget(shown.wizard.first, 0, 250, 120);
    rich->Show();
    // The control gets its place before the text is set, and the second pump lets the messages
    // caused by the text finish before a test presses on it.
    shown.wizard.Relayout();
    PumpQueuedMessages();
    rich->SetRichText(rtf);
    PumpQueuedMessages();
  }
  // The wizard's WM_NOTIFY as the control sends it for a link.
  void Notify(std::uint32_t mouseMessage, std::int32_t from, std::int32_t to) {
    // May live on the stack: SendMessageW returns after the handler has run, so the pointer passed
    // in lParam stays valid for as long as it is used.
    Platform::ENLINK link;
    link.nmhdr = {rich->GetControlWindow(), 0, EN_LINK};
    link.msg = mouseMessage;
    link.chrg = {from, to};
    Platform::SendMessageW(shown.window, WM_NOTIFY, 0, reinterpret_cast<Platform::LPARAM>(&link));
  }
};

TEST(WizardBasePagesTest, APressOnAWebLinkOfAPageOpensIt) {
  // Made before the page, so it is in place when the press opens the link.
  RecordingOpener opener;
  LinkOnAPage page(L"{\\rtf1 https://a.b/c and more}");
  Platform::HWND control = page.rich->GetControlWindow();
  ASSERT_NE(control, nullptr);
  // A child's rectangle is in its parent's client coordinates already.
  Platform::RECT controlRect{};
  Platform::GetWindowRect(control, &controlRect);
  // A few pixels in from the corner of the control, on the first characters of the text and so on
  // the link.
  const std::int32_t x = controlRect.left + 5, y = controlRect.top + 6;
  ASSERT_TRUE(Platform::InjectMouse(page.shown.window, WM_LBUTTONDOWN, x, y));
  ASSERT_TRUE(Platform::InjectMouse(page.shown.window, WM_LBUTTONUP, x, y));
  PumpQueuedMessages();
  // The opened address ends where the link ends; the words after it are not part of it.
  EXPECT_EQ(opener.files, (std::vector<std::wstring>{L"https://a.b/c"}));
}

TEST(WizardBasePagesTest, OnlyAPressOnALinkTheDialogAllowsOpensIt) {
  struct Case {
    const char* name;
    std::uint32_t mouse;
    // The end is exclusive: 0 to 13 covers the 13 characters of the web link, the space stands at
    // 13, and the ftp link takes 14 to 25.
    std::int32_t from, to;
    std::vector<std::wstring> opened;
  };
  // "https://a.b/c ftp://d.e/f"
  const Case cases[] = {
      {"a press on the web link", WM_LBUTTONDOWN, 0, 13, {L"https://a.b/c"}},
      {"a move over it", WM_MOUSEMOVE, 0, 13, {}},
      {"an empty range", WM_LBUTTONDOWN, 4, 4, {}},
      {"an ftp link", WM_LBUTTONDOWN, 14, 25, {}},
  };
  for (const Case& c : cases) {
    RecordingOpener opener;
    LinkOnAPage page(L"{\\rtf1 https://a.b/c ftp://d.e/f}");
    // Sends the notification directly, so the row decides the mouse message and the range without
    // depending on what the control detects as a link.
    page.Notify(c.mouse, c.from, c.to);
    EXPECT_EQ(opener.files, c.opened) << c.name;
  }
}

}  // namespace
