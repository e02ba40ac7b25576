// A settings page's check on a worker: the page is busy (a busy row with the
// bar disabled, or a stand-in page in its place) until the outcome comes
// back on the UI thread, and the page is as it was before the handler hears
// of it. A check started anew or destroyed while it runs never reports.

#include "ui/wizard/pages/background_check.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "installer/framework/operations/operation.h"
#include "installer/framework/operations/operation_errors.h"
#include "support/message_pump.h"
#include "ui/widgets/packers.h"
#include "ui/wizard/frame/wizard_base.h"
#include "ui/wizard/pages/infinite_progress_page.h"
#include "ui/wizard/support/settings_page_host.h"

namespace OrvaInstaller {
namespace {

namespace EI = EnterpriseInstaller;

constexpr std::uint32_t kRefusedCode = 0x627578;
const wchar_t kRefusedText[] = L"Password is incorrect.";

enum class Ending { kPass, kFail, kCancel };

// Runs until the test ends it or it is cancelled; ends as told.
class GatedOperation : public EI::Operation {
 public:
  std::string GetName() override { return "GatedOperation"; }
  void Execute(EI::OperationHandler&) override {
    std::unique_lock lock(mutex_);
    started_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return ending_.has_value(); });
    returned_ = true;
    if (*ending_ == Ending::kCancel) throw EI::MakeBatchCancelledError(COMMON_ERROR_LOCATION);
    if (*ending_ == Ending::kFail) throw Common::Error(COMMON_ERROR_LOCATION, kRefusedCode, kRefusedText);
  }
  void Cancel() override {
    if (honoursCancel) End(Ending::kCancel);
  }
  void End(Ending ending) {
    {
      std::lock_guard lock(mutex_);
      if (!ending_) ending_ = ending;
    }
    changed_.notify_all();
  }
  bool Returned() {
    std::lock_guard lock(mutex_);
    return returned_;
  }
  // Whether the worker got as far as running it, within a bound.
  bool WaitStarted() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return started_; });
  }

  // False: a cancel is heard only when the test ends the operation.
  bool honoursCancel = true;

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<Ending> ending_;
  bool started_ = false;
  bool returned_ = false;
};

// A page with Back and Next and a busy row under its content; counts its own
// Show, which reads settings afresh on the real pages.
class CheckedPage : public NavigationWizardPage {
 public:
  explicit CheckedPage(WTLWidgets::Object* parent) : NavigationWizardPage(parent) {
    Frame().CreateHeader(L"Checked page");
    row = new WTLWidgets::ObjectHorizontalPacker(Frame().GetContentArea());
    row->Hide();
    Frame().AddButton(kBackCommand, L"Back", NavigationButtonStyle::kOrdinary);
    Frame().AddButton(kNextCommand, L"Next", NavigationButtonStyle::kDefault);
    Frame().CreateButtonBar();
  }
  void Show() override {
    ++ownShows;
    NavigationWizardPage::Show();
  }
  bool ButtonsEnabled() {
    return Frame().GetButton(kBackCommand)->IsEnabled() && Frame().GetButton(kNextCommand)->IsEnabled();
  }

  WTLWidgets::ObjectHorizontalPacker* row = nullptr;
  int ownShows = 0;
};

// What the handler was told, and the page as it found it.
struct Heard {
  CheckOutcome outcome;
  std::wstring errorText;
  bool running;
  bool rowShown;
  bool buttonsEnabled;
  bool pageShown;
  bool standInShown;
  bool operator==(const Heard&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Heard& heard) {
  return out << "outcome " << static_cast<int>(heard.outcome) << " error '"
             << std::string(heard.errorText.begin(), heard.errorText.end()) << "' running " << heard.running
             << " row " << heard.rowShown << " buttons " << heard.buttonsEnabled << " page " << heard.pageShown
             << " stand-in " << heard.standInShown;
}

enum class Busy { kRow, kStandIn };

struct Hosted {
  explicit Hosted(Busy busy, std::uint32_t cancelCommand = 0)
      : page(new CheckedPage(&host)), standIn(new PageInfiniteProgress(&host, L"Checking")) {
    standIn->Hide();
    auto handler = [this](CheckOutcome outcome, const Common::Error& error) {
      heard.push_back({outcome, error.IsEmpty() ? L"" : error.GetText(), check->IsRunning(),
                       page->row->IsVisibleInTree(), page->ButtonsEnabled(), page->IsVisible(), standIn->IsVisible()});
      if (throwOnPassed && outcome == CheckOutcome::kPassed) {
        throw Common::Error(COMMON_ERROR_LOCATION, kRefusedCode, L"Could not store the settings.");
      }
    };
    check = busy == Busy::kRow ? BackgroundCheck::WithBusyRow(*page, page->row, handler, cancelCommand)
                               : BackgroundCheck::WithStandIn(*page, standIn, handler);
    page->Show();
    host.Present(512, 512);
    page->ownShows = 0;
  }
  bool WaitHeard(std::size_t count) {
    return TestSupport::PumpMessagesUntil([&] { return heard.size() >= count; });
  }

  SettingsTest::SettingsPageHost host;  // connects the window system the check relays through
  CheckedPage* page;
  PageInfiniteProgress* standIn;
  std::vector<Heard> heard;
  bool throwOnPassed = false;
  std::unique_ptr<BackgroundCheck> check;
};

TEST(BackgroundCheckTest, ThePageIsBusyUntilTheOutcomeAndIdleWhenTheHandlerHearsIt) {
  const struct {
    const char* name;
    Busy busy;
    Ending ending;
    Heard expected;
  } cases[] = {
      {"row, passed", Busy::kRow, Ending::kPass, {CheckOutcome::kPassed, L"", false, false, true, true, false}},
      {"row, failed", Busy::kRow, Ending::kFail, {CheckOutcome::kFailed, kRefusedText, false, false, true, true, false}},
      {"row, cancelled", Busy::kRow, Ending::kCancel,
       {CheckOutcome::kCancelled, L"", false, false, true, true, false}},
      // A passed check leaves the page hidden: the wizard goes on from it.
      {"stand-in, passed", Busy::kStandIn, Ending::kPass,
       {CheckOutcome::kPassed, L"", false, false, true, false, false}},
      {"stand-in, failed", Busy::kStandIn, Ending::kFail,
       {CheckOutcome::kFailed, kRefusedText, false, false, true, true, false}},
      {"stand-in, cancelled", Busy::kStandIn, Ending::kCancel,
       {CheckOutcome::kCancelled, L"", false, false, true, true, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Hosted hosted(c.busy);
    auto operation = std::make_shared<GatedOperation>();
    hosted.check->Start(operation);

    EXPECT_TRUE(hosted.check->IsRunning());
    if (c.busy == Busy::kRow) {
      EXPECT_TRUE(hosted.page->row->IsVisibleInTree());
      EXPECT_FALSE(hosted.page->Frame().GetButton(kBackCommand)->IsEnabled());
      EXPECT_FALSE(hosted.page->Frame().GetButton(kNextCommand)->IsEnabled());
      EXPECT_TRUE(hosted.page->IsVisible());
    } else {
      EXPECT_FALSE(hosted.page->IsVisible());
      EXPECT_TRUE(hosted.standIn->IsVisible());
    }
    hosted.host.Pump();
    EXPECT_TRUE(hosted.heard.empty()) << "no outcome while the check runs";

    operation->End(c.ending);
    ASSERT_TRUE(hosted.WaitHeard(1));
    hosted.host.Pump();
    EXPECT_EQ(hosted.heard, std::vector<Heard>{c.expected});
    EXPECT_EQ(hosted.page->ownShows, 0) << "the page comes back as it was left, not read afresh";
  }
}

// A handler that cannot take a passed check (storing what was checked fails)
// hears its own error as the check's failure, and the page comes back.
TEST(BackgroundCheckTest, AnErrorOfThePassedHandlerComesBackAsTheFailure) {
  for (Busy busy : {Busy::kRow, Busy::kStandIn}) {
    SCOPED_TRACE(busy == Busy::kRow ? "row" : "stand-in");
    Hosted hosted(busy);
    hosted.throwOnPassed = true;
    auto operation = std::make_shared<GatedOperation>();
    hosted.check->Start(operation);
    operation->End(Ending::kPass);
    ASSERT_TRUE(hosted.WaitHeard(2));
    EXPECT_EQ(hosted.heard.back(), (Heard{CheckOutcome::kFailed, L"Could not store the settings.", false, false,
                                          true, true, false}));
  }
}

TEST(BackgroundCheckTest, AStartWhileACheckRunsCancelsItAndOnlyTheNewOneReports) {
  Hosted hosted(Busy::kRow);
  auto first = std::make_shared<GatedOperation>();
  auto second = std::make_shared<GatedOperation>();
  hosted.check->Start(first);
  ASSERT_TRUE(first->WaitStarted());
  hosted.check->Start(second);
  EXPECT_TRUE(first->Returned()) << "the first check was cancelled and waited for";
  EXPECT_TRUE(hosted.check->IsRunning());
  EXPECT_TRUE(hosted.page->row->IsVisibleInTree());

  second->End(Ending::kFail);
  ASSERT_TRUE(hosted.WaitHeard(1));
  hosted.host.Pump();
  ASSERT_EQ(hosted.heard.size(), 1u);
  EXPECT_EQ(hosted.heard[0].outcome, CheckOutcome::kFailed);
  EXPECT_EQ(hosted.heard[0].errorText, kRefusedText);
}

// The page's cancel button stays enabled while the check runs; Cancel asks
// the check to stop and returns while it still runs, and once it has ended
// (however it ended) the page hears that it was cancelled.
TEST(BackgroundCheckTest, TheCancelButtonStaysEnabledAndCancelReturnsWithoutWaiting) {
  for (const Ending ending : {Ending::kCancel, Ending::kPass, Ending::kFail}) {
    SCOPED_TRACE(static_cast<int>(ending));
    Hosted hosted(Busy::kRow, kBackCommand);
    auto operation = std::make_shared<GatedOperation>();
    operation->honoursCancel = false;
    hosted.check->Start(operation);
    ASSERT_TRUE(operation->WaitStarted());
    EXPECT_TRUE(hosted.page->Frame().GetButton(kBackCommand)->IsEnabled());
    EXPECT_FALSE(hosted.page->Frame().GetButton(kNextCommand)->IsEnabled());

    hosted.check->Cancel();
    EXPECT_FALSE(operation->Returned());
    EXPECT_TRUE(hosted.check->IsRunning());
    operation->End(ending);
    ASSERT_TRUE(hosted.WaitHeard(1));
    hosted.host.Pump();
    EXPECT_EQ(hosted.heard, (std::vector<Heard>{{CheckOutcome::kCancelled, L"", false, false, true, true, false}}));
  }
}

TEST(BackgroundCheckTest, DestroyedWhileRunningItCancelsWaitsAndNeverReports) {
  Hosted hosted(Busy::kStandIn);
  auto operation = std::make_shared<GatedOperation>();
  hosted.check->Start(operation);
  ASSERT_TRUE(operation->WaitStarted());
  hosted.check.reset();
  EXPECT_TRUE(operation->Returned());
  hosted.host.Pump();
  EXPECT_TRUE(hosted.heard.empty());
}

}  // namespace
}  // namespace OrvaInstaller
