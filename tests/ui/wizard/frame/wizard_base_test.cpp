/*
 * Tests the wizard's window frame in two settings. Tests of layout, commands and pages use a
 * ShownWizard on their own thread and pump messages by hand. Tests of dialogs use Running, which
 * keeps the wizard in a modal loop on a second thread, because a dialog blocks the thread it runs
 * on. There a test posts messages to the wizard, takes each dialog from the watcher, answers it,
 * joins its workers and ends the run with Join or FinishAndClose. The wizard object lives on that
 * second thread's stack, so a test may use it from the return of Window() until the thread is
 * joined.
 */
#include "ui/wizard/frame/wizard_base.h"

#include <gtest/gtest.h>


#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <set>
#include <string>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/window/headless.h"
#include "platform/window/message_loop.h"
#include "platform/window/presenter.h"
#include "platform/window/shell_open.h"
#include "platform/window/window.h"
#include "support/message_pump.h"
#include "support/poll_until.h"
#include "support/recording_opener.h"
#include "support/wizard/dialog_watcher.h"
#include "ui/widgets/design/palette.h"
#include "ui/wizard/dialogs/interaction_dialog_factories.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/support/drag_recorder.h"
#include "ui/wizard/support/test_wizard.h"

namespace {
using namespace OrvaInstaller;
using WizardTest::Answer;
using WizardTest::DialogWatcher;
using WizardTest::DragRecorder;
using TestSupport::PumpQueuedMessages;
using TestSupport::RecordingOpener;
using namespace Platform::Win32;
using WizardTest::ShownWizard;
using WizardTest::TestWizard;

TEST(WizardBaseTest, TheFrameIsTheTitleColumnBesideTheSquarePageArea) {
  ShownWizard shown;
  Platform::RECT rect{};
  Platform::GetWindowRect(shown.window, &rect);
  // 256 pixels of title column and 512 of page area make up the 768; the height of 512 makes the
  // page area square.
  EXPECT_EQ(rect.right - rect.left, 768);
  EXPECT_EQ(rect.bottom - rect.top, 512);
  EXPECT_EQ(shown.wizard.GetPageArea()->GetX(), 256);
  EXPECT_EQ(shown.wizard.GetPageArea()->GetCurrentWidth(), 512);
  EXPECT_EQ(shown.wizard.GetCurrentPage(), shown.wizard.first);
  EXPECT_EQ(Platform::GetWindowTextW(shown.window), L"Agent Setup");
  Platform::Image shot = Platform::CaptureWindow(shown.window);
  // Column 10 lies in the title column, and column 600 below lies in the page area, which starts
  // at 256.
  EXPECT_EQ(shot.Pixel(10, 300), TitleAreaColour);
  EXPECT_EQ(shot.Pixel(600, 300), White);
}

TEST(WizardBaseTest, TheWizardOpensCentredOnTheDesktop) {
  struct Case {
    Platform::ScreenSize screen;
    Platform::RECT expected;
  };
  // The screen size is shared by the tests of this process, so it is put back at the end.
  const Platform::ScreenSize before = Platform::GetScreenSize();
  for (const Case& c : {Case{{1280, 1024}, {256, 256, 1024, 768}}, Case{{1920, 1080}, {576, 284, 1344, 796}},
                        Case{{800, 600}, {16, 44, 784, 556}}}) {
    // Set before the wizard is made, since its place is worked out when it opens. On 1920 by 1080
    // the left edge is (1920 - 768) / 2 = 576 and the top (1080 - 512) / 2 = 284.
    Platform::SetScreenSize(c.screen);
    ShownWizard shown;
    Platform::RECT rect{};
    Platform::GetWindowRect(shown.window, &rect);
    EXPECT_EQ(rect.left, c.expected.left) << c.screen.width;
    EXPECT_EQ(rect.top, c.expected.top) << c.screen.width;
    EXPECT_EQ(rect.right, c.expected.right) << c.screen.width;
    EXPECT_EQ(rect.bottom, c.expected.bottom) << c.screen.width;
  }
  Platform::SetScreenSize(before);
}

TEST(WizardBaseTest, TheShadowSurroundsTheWizardAndIsClearInside) {
  ShownWizard shown;
  Platform::HWND shadow = shown.wizard.GetShadow().GetWindow();
  ASSERT_NE(shadow, nullptr);
  Platform::RECT wizard{}, around{};
  Platform::GetWindowRect(shown.window, &wizard);
  Platform::GetWindowRect(shadow, &around);
  EXPECT_EQ(around.left, wizard.left - 5);
  EXPECT_EQ(around.top, wizard.top - 5);
  EXPECT_EQ(around.right, wizard.right + 5);
  EXPECT_EQ(around.bottom, wizard.bottom + 5);
  Platform::Image shot = Platform::CaptureWindow(shadow);
  // The wizard's 768 plus 5 on either side. A capture of another size would make the points below
  // meaningless, so the test stops here.
  ASSERT_EQ(shot.Width(), 778);
  // Points inside the 5 pixel margin: one on each side and two in opposite corners. The capture is
  // 778 by 522, so column 775 and row 519 lie in the right and bottom margins.
  for (auto [x, y] : {std::pair{2, 200}, {775, 200}, {300, 2}, {300, 519}, {2, 2}, {775, 519}}) {
    EXPECT_GT(shot.Pixel(x, y) >> 24, 0u) << x << "," << y;
  }
  // The middle of the capture; the point after it lies just inside the wizard's corner, which is
  // at 5, 5. Both must have zero alpha, so that the shadow does not tint the wizard.
  EXPECT_EQ(shot.Pixel(389, 261) >> 24, 0u);
  EXPECT_EQ(shot.Pixel(6, 6) >> 24, 0u);
}



TEST(WizardBaseTest, ChromeCommandsDragOpenTheLogAndHelpAndToggleTheLanguagePage) {
  RecordingOpener opener;
  DragRecorder drags;
  ShownWizard shown;
  TestWizard& wizard = shown.wizard;
  // OnCommand returns whether it handled the command, which is why each call is checked.
  EXPECT_TRUE(wizard.OnCommand(kDragCommand, false));
  EXPECT_EQ(drags.drags, std::vector<Platform::HWND>{shown.window});
  EXPECT_TRUE(wizard.OnCommand(kOpenLogCommand, false));
  EXPECT_EQ(opener.files, std::vector<std::wstring>{L"C:\\ProgramData\\logs"});
  EXPECT_TRUE(wizard.OnCommand(kHelpLinkCommand, false));
  EXPECT_EQ(wizard.environment->helpOpened, 1);

  EXPECT_TRUE(wizard.OnCommand(kLanguageLinkCommand, false));
  EXPECT_TRUE(wizard.language->IsVisible());
  // The language page takes the place of the page area and does not become the current page.
  EXPECT_FALSE(wizard.GetPageArea()->IsVisible());
  // Back while the language page shows only closes it.
  EXPECT_TRUE(wizard.OnCommand(kBackCommand, false));
  EXPECT_FALSE(wizard.language->IsVisible());
  EXPECT_TRUE(wizard.GetPageArea()->IsVisible());
  // Back was used up by closing the language page, so the page history has not moved.
  EXPECT_EQ(wizard.GetCurrentPage(), wizard.first);
  EXPECT_TRUE(wizard.OnCommand(kLanguageLinkCommand, false));
  EXPECT_TRUE(wizard.OnCommand(kLanguagePageDoneCommand, false));
  EXPECT_FALSE(wizard.language->IsVisible());
  // An id the wizard does not know is reported as not handled.
  EXPECT_FALSE(wizard.OnCommand(4242, false));
  // A press on empty space of the title column is a drag.
  Platform::SendMessageW(shown.window, WM_LBUTTONDOWN, 0, Platform::MakePointParam(100, 200));
  // One drag from the command and one from the press, which at column 100 falls within the 256
  // pixels of the title column.
  EXPECT_EQ(drags.drags.size(), 2u);
}

TEST(WizardBaseTest, BackGoesToThePreviousPage) {
  ShownWizard shown;
  TestWizard& wizard = shown.wizard;
  wizard.ShowPage(wizard.second);
  EXPECT_FALSE(wizard.first->IsVisible());
  wizard.OnCommand(kBackCommand, false);
  EXPECT_EQ(wizard.GetCurrentPage(), wizard.first);
  EXPECT_TRUE(wizard.first->IsVisible());
  EXPECT_FALSE(wizard.second->IsVisible());
}

TEST(WizardBaseTest, ALanguageChangeRemakesThePagesAndKeepsTheVisibleOneVisible) {
  ShownWizard shown;
  TestWizard& wizard = shown.wizard;
  wizard.ShowPage(wizard.second);
  ASSERT_EQ(wizard.pagesMade, 1);
  // The pump that follows handles whatever the change leaves in the queue, so the pages are remade
  // before they are checked.
  Platform::SendMessageW(shown.window, kLanguageChangedMessage, 0, 0);
  PumpQueuedMessages();
  EXPECT_EQ(wizard.pagesMade, 2);
  // Read through the wizard again: the pointer now leads to the page of the second making, whose
  // text carries the 2.
  EXPECT_EQ(wizard.second->GetText(), L"Second page 2");
  EXPECT_TRUE(wizard.second->IsVisible());
  EXPECT_FALSE(wizard.first->IsVisible());
  EXPECT_EQ(wizard.GetCurrentPage(), wizard.second);
  // The history starts again with the page shown.
  wizard.OnCommand(kBackCommand, false);
  // Nothing comes before the shown page in the new history, so going back leaves no current page.
  EXPECT_EQ(wizard.GetCurrentPage(), nullptr);
}

TEST(WizardBaseTest, ShowErrorSwitchesToTheErrorTitleAndFinishes) {
  ShownWizard shown;
  TestWizard& wizard = shown.wizard;
  wizard.ShowError(L"It failed.");
  EXPECT_TRUE(wizard.IsFinished());
  EXPECT_EQ(wizard.GetCurrentPage(), wizard.error);
  EXPECT_EQ(wizard.error->GetText(), L"It failed.");
  // The title area swaps its normal content for the error title, so exactly one of the two is
  // visible.
  EXPECT_TRUE(wizard.GetTitleArea()->GetErrorTitle()->IsVisible());
  EXPECT_FALSE(wizard.GetTitleArea()->GetContentArea()->IsVisible());
}

// Runs a wizard in its modal loop on a thread of its own. A test has to end the run through Join
// or FinishAndClose, since destroying a thread that was not joined terminates the process.
struct Running {
  DialogWatcher watcher;
  // The wizard's askers, made on its thread before it runs.
  std::shared_ptr<AdministratorRequiredCallback> administratorQuery;
  std::promise<Platform::HWND> ready;
  // A value the tests do not expect, so a loop that did not return cannot pass for a result of 0.
  std::intptr_t result = -2;
  // Points to a local of the UI thread: set before the promise is fulfilled, and dangling once the
  // loop has ended and the thread returns.
  TestWizard* shown = nullptr;
  std::thread ui;
  explicit Running(OrvaInstaller::CancellableOperationHandler* step = nullptr) {
    ui = std::thread([this, step] {
      TestWizard wizard;
      // Has to come before Create, because Start reads it to set the running installation.
      wizard.startWith = step;
      shown = &wizard;
      wizard.Create(nullptr);
      // The watcher learns the window before the loop runs, so it is ready for the first dialog.
      watcher.SetWizard(wizard.GetHostWindow());
      administratorQuery = wizard.MakeAdministratorQuery();
      Platform::ShowWindow(wizard.GetHostWindow(), SW_SHOW);
      PumpQueuedMessages();
      // Fulfilled after the window is shown and its first messages are handled, so the test does
      // not meet a half-made wizard. It also makes the fields written above visible to the test's
      // thread.
      ready.set_value(wizard.GetHostWindow());
      // Dialogs and posted messages are handled in here until the wizard ends.
      result = Platform::RunModalLoop(wizard.GetHostWindow());
    });
  }
  // Blocks until the wizard is ready. It can be called once for each run, since a promise gives
  // out its future a single time.
  Platform::HWND Window() { return ready.get_future().get(); }
  // The result is read after the join, so the UI thread has finished writing it.
  std::intptr_t Join() {
    ui.join();
    return result;
  }
  // Ends the run as the flow would (finished: closing asks nothing) and
  // closes the wizard; its result.
  std::intptr_t FinishAndClose(Platform::HWND wizard) {
    // Posted messages keep their order, so the wizard is already finished when WM_CLOSE arrives
    // and closes without a question.
    EXPECT_TRUE(Platform::PostMessageW(wizard, WM_USER + 2, 0, 0));
    EXPECT_TRUE(Platform::PostMessageW(wizard, WM_CLOSE, 0, 0));
    return Join();
  }
};

// A worker that asks with a note over the wizard and waits for its answer.
std::thread WorkerWithANote(Platform::HWND wizard) {
  // The handle is captured by value because this function returns while the thread still runs.
  // RequestDialog blocks that thread until the note is answered, so a test answers first and joins
  // afterwards.
  return std::thread([wizard] {
    WizardBase::RequestDialog(wizard, kInteractionDialogRequest, [] { return MakeMessageDialog(L"Note", L"Text"); });
  });
}

TEST(WizardBaseTest, CloseAndWmCloseBothAskTheExitQuestion) {
  WTLWidgets::Object uiThreadRoot(nullptr);
  Running running;
  Platform::HWND wizard = running.Window();
  // The close button of the first page: top right of the window.
  ASSERT_TRUE(Platform::InjectMouse(wizard, WM_LBUTTONDOWN, 752, 16));
  ASSERT_TRUE(Platform::InjectMouse(wizard, WM_LBUTTONUP, 752, 16));
  Answer(running.watcher.Next(), 1);  // CANCEL: the wizard stays
  ASSERT_TRUE(Platform::PostMessageW(wizard, WM_CLOSE, 0, 0));
  Answer(running.watcher.Next(), 0);  // QUIT
  EXPECT_EQ(running.Join(), 0);
  // One question for each way of closing; a third would mean that one of them asked twice.
  EXPECT_EQ(running.watcher.Count(), 2u);
}

class FakeStep : public CancellableOperationHandler {
 public:
  // Called from the wizard's thread without a lock, so a test reads `calls` after that thread has
  // been joined.
  void Cancel() override { calls.push_back("cancel"); }
  void Suspend() override { calls.push_back("suspend"); }
  void Resume() override { calls.push_back("resume"); }
  std::vector<std::string> calls;
};

TEST(WizardBaseTest, ClosingWhileAnInstallationRunsSuspendsItWhileAskingAndCancelsOnYes) {
  WTLWidgets::Object uiThreadRoot(nullptr);
  // Declared before the run, so the step outlives the wizard that holds a pointer to it.
  FakeStep step;
  Running running(&step);
  Platform::HWND wizard = running.Window();
  ASSERT_TRUE(Platform::PostMessageW(wizard, WM_CLOSE, 0, 0));
  Answer(running.watcher.Next(), 1);  // NO
  ASSERT_TRUE(Platform::PostMessageW(wizard, WM_CLOSE, 0, 0));
  Answer(running.watcher.Next(), 0);  // YES
  // The step ended (as its callback would say): now closing needs no question.
  EXPECT_EQ(running.FinishAndClose(wizard), 0);
  // NO gives suspend and resume. YES gives suspend, resume and then cancel: the step is set going
  // again before it is told to cancel.
  EXPECT_EQ(step.calls, (std::vector<std::string>{"suspend", "resume", "suspend", "resume", "cancel"}));
  EXPECT_EQ(running.watcher.Count(), 2u);
}

TEST(WizardBaseTest, OtherThreadsGetTheAnswerOrTheMakersException) {
  WTLWidgets::Object uiThreadRoot(nullptr);
  Running running;
  Platform::HWND wizard = running.Window();
  std::intptr_t answer = -1;
  std::thread worker([&] {
    answer = WizardBase::RequestDialog(wizard, kInteractionDialogRequest,
                                       [] { return MakeRetryCancelDialog(L"No connection", L"Retry?"); });
  });
  Answer(running.watcher.Next(), 0);  // RETRY
  worker.join();
  // The worker gets the command id of the pressed button, not its index: button 0 comes back as
  // kRetryCommand.
  EXPECT_EQ(answer, static_cast<std::intptr_t>(kRetryCommand));
  std::string thrown;
  // The exception is caught within the worker, because one that leaves a thread's function
  // terminates the process.
  std::thread failing([&] {
    try {
      // The maker throws before there is a dialog, so nothing has to be answered and the exception
      // is what ends the request.
      WizardBase::RequestDialog(wizard, kRetryConnectionDialogRequest,
                                []() -> std::shared_ptr<BaseDialog> { throw std::runtime_error("no dialog"); });
    } catch (const std::runtime_error& error) {
      thrown = error.what();
    }
  });
  failing.join();
  EXPECT_EQ(thrown, "no dialog");
  EXPECT_EQ(running.FinishAndClose(wizard), 0);
}

TEST(WizardBaseTest, TheAdministratorQuestionOfAWorkerIsAskedOverTheWizard) {
  WTLWidgets::Object uiThreadRoot(nullptr);
  Running running;
  Platform::HWND wizard = running.Window();
  for (const auto& [button, confirmed] : {std::pair{0, true}, std::pair{1, false}}) {
    // Starts as the opposite of the expected answer, so a query that returns without setting it
    // fails the check.
    bool answer = !confirmed;
    // Joined before the next round, so one query is open at a time and `answer` is read after it
    // was written.
    std::thread worker([&] { answer = running.administratorQuery->ConfirmNonAdministratorAccount(); });
    Platform::HWND dialog = running.watcher.Next();
    // Over the dimming overlay, as every dialog the wizard runs.
    EXPECT_NE(Platform::GetParent(dialog), nullptr);
    Answer(dialog, button);
    worker.join();
    EXPECT_EQ(answer, confirmed) << button;
  }
  EXPECT_EQ(running.FinishAndClose(wizard), 0);
}

TEST(WizardBaseTest, TheOverlayDimsTheWizardWhileADialogRuns) {
  WTLWidgets::Object uiThreadRoot(nullptr);
  Running running;
  Platform::HWND wizard = running.Window();
  Platform::HWND overlay = nullptr;
  Platform::Image dimmed;
  std::thread worker = WorkerWithANote(wizard);
  Platform::HWND dialog = running.watcher.Next();
  // The dialog is a child of the overlay, so the overlay is found through the dialog.
  overlay = Platform::GetParent(dialog);
  ASSERT_NE(overlay, nullptr);
  EXPECT_TRUE(Platform::IsWindowVisible(overlay));
  // The picture and the rectangles are taken while the dialog is open; they are compared after it
  // has closed and the worker is joined.
  dimmed = Platform::CaptureWindow(overlay);
  Platform::RECT wizardRect{}, overlayRect{}, dialogRect{};
  Platform::GetWindowRect(wizard, &wizardRect);
  Platform::GetWindowRect(overlay, &overlayRect);
  Platform::GetWindowRect(dialog, &dialogRect);
  Answer(dialog, 0);
  worker.join();
  EXPECT_EQ(overlayRect.left, wizardRect.left);
  EXPECT_EQ(overlayRect.right, wizardRect.right);
  EXPECT_EQ(overlayRect.bottom, wizardRect.bottom);
  // Half-transparent dark blue, premultiplied.
  EXPECT_EQ(Platform::Unpremultiply(dimmed.Pixel(10, 10)) >> 24, 0x80u);
  // Centred, to the pixel the halving drops.
  EXPECT_NEAR((dialogRect.left + dialogRect.right) / 2, (wizardRect.left + wizardRect.right) / 2, 1);
  EXPECT_NEAR((dialogRect.top + dialogRect.bottom) / 2, (wizardRect.top + wizardRect.bottom) / 2, 1);
  // The overlay is to go away with its dialog.
  EXPECT_FALSE(Platform::IsWindowVisible(overlay));
  EXPECT_EQ(running.FinishAndClose(wizard), 0);
}

TEST(WizardBaseTest, APageShownBehindADialogLeavesItTheKeysAndTakesTheFocusWhenItCloses) {
  WTLWidgets::Object uiThreadRoot(nullptr);
  Running running;
  Platform::HWND wizard = running.Window();
  std::thread worker = WorkerWithANote(wizard);
  Platform::HWND dialog = running.watcher.Next();
  ASSERT_NE(dialog, nullptr);
  // A step's worker moves the wizard on while the question is open.
  Platform::SendMessageW(wizard, WM_USER + 3, 0, 0);
  // Message 3 has moved to the second page, and message 4 samples the focus. SendMessageW returns
  // after the wizard has handled them, so focusSeen is up to date for the next check.
  Platform::SendMessageW(wizard, WM_USER + 4, 0, 0);
  // The focus may sit on a child control, so its top window is compared: the new page must not
  // have taken the keys from the dialog.
  EXPECT_EQ(Platform::GetAncestorRoot(running.shown->focusSeen), dialog);
  Answer(dialog, 0);
  worker.join();
  // Samples again after the dialog has closed; now the focus has to be within the wizard itself.
  Platform::SendMessageW(wizard, WM_USER + 4, 0, 0);
  EXPECT_EQ(Platform::GetAncestorRoot(running.shown->focusSeen), wizard);
  EXPECT_EQ(running.shown->GetCurrentPage(), running.shown->second);
  EXPECT_EQ(running.FinishAndClose(wizard), 0);
}

// The wizard has handled every message posted to it before this one.
void HandledSoFar(Running& running, Platform::HWND wizard) {
  // Read before posting, so the rise is noticed even when the wizard handles the message at once.
  const int before = running.shown->step4Count;
  ASSERT_TRUE(Platform::PostMessageW(wizard, kStepMessage4, 0, 0));
  // Posted messages are handled in order, so once this one has counted, the earlier ones have been
  // handled too.
  ASSERT_TRUE(TestSupport::PollUntil([&] { return running.shown->step4Count > before; }, std::chrono::seconds(30)));
}

// What the wizard's thread did, for the test's thread to read.
struct Ran {
  std::mutex mutex;
  std::vector<std::string> names;
  void Add(const std::string& name) {
    // Written on the wizard's thread while the test polls, so both methods take the lock.
    std::lock_guard lock(mutex);
    names.push_back(name);
  }
  // Returns a copy made under the lock, so the caller can compare it while the wizard's thread
  // goes on adding.
  std::vector<std::string> Names() {
    std::lock_guard lock(mutex);
    return names;
  }
};

TEST(WizardBaseTest, WorkThatWouldOpenADialogOverAnotherRunsInOrderOnceItHasClosed) {
  WTLWidgets::Object uiThreadRoot(nullptr);
  Running running;
  Platform::HWND wizard = running.Window();
  std::thread worker = WorkerWithANote(wizard);
  Platform::HWND open = running.watcher.Next();
  ASSERT_NE(open, nullptr);
  Ran ran;
  // Set before the message that runs it is posted. Two pieces of work are handed over in one step
  // while the note is still open.
  running.shown->stepWork = [&] {
    running.shown->WhenNoDialogIsOpen([&] {
      // Noted before the dialog opens, because RunModalDialog does not return until the dialog is
      // answered.
      ran.Add("retry");
      auto dialog = MakeRetryCancelDialog(L"Connection lost", L"Retry?");
      running.shown->RunModalDialog(*dialog);
    });
    running.shown->WhenNoDialogIsOpen([&] { ran.Add("next"); });
  };
  ASSERT_TRUE(Platform::PostMessageW(wizard, kStepMessage3, 0, 0));
  HandledSoFar(running, wizard);
  // The step has been handled by now, so an empty list shows that its work was held back and not
  // merely late.
  EXPECT_TRUE(ran.Names().empty());
  EXPECT_EQ(running.watcher.Count(), 1u);

  Answer(open, 0);
  worker.join();
  Platform::HWND retry = running.watcher.Next();
  ASSERT_NE(retry, nullptr);
  // The retry dialog may come up after the note has gone, not over it.
  EXPECT_FALSE(Platform::IsWindowVisible(open));
  // The next piece waits for the dialog the first one opened.
  EXPECT_EQ(ran.Names(), std::vector<std::string>{"retry"});
  Answer(retry, 1);
  // Polled, because the second piece opens no dialog that the watcher could wait for.
  ASSERT_TRUE(TestSupport::PollUntil([&] { return ran.Names().size() == 2; }, std::chrono::seconds(30)));
  EXPECT_EQ(ran.Names(), (std::vector<std::string>{"retry", "next"}));
  EXPECT_EQ(running.FinishAndClose(wizard), 0);
  // The note and the retry dialog; closing a finished wizard adds no question.
  EXPECT_EQ(running.watcher.Count(), 2u);
}

TEST(WizardBaseTest, ACloseAskedWhileADialogIsOpenAsksOnceItHasClosed) {
  WTLWidgets::Object uiThreadRoot(nullptr);
  Running running;
  Platform::HWND wizard = running.Window();
  std::thread worker = WorkerWithANote(wizard);
  Platform::HWND note = running.watcher.Next();
  ASSERT_NE(note, nullptr);
  // Two requests, to check that they end in a single question.
  for (int close = 0; close < 2; ++close) ASSERT_TRUE(Platform::PostMessageW(wizard, WM_CLOSE, 0, 0));
  // Both closes have been handled after this, so a question they opened at once would show in the
  // count.
  HandledSoFar(running, wizard);
  EXPECT_EQ(running.watcher.Count(), 1u) << "the question opened over the dialog";
  Answer(note, 0);
  worker.join();
  Platform::HWND question = running.watcher.Next();
  ASSERT_NE(question, nullptr);
  Answer(question, 1);  // CANCEL: the wizard stays, and the second close asks nothing more
  // Gives a question from the second close time to appear before the count is checked.
  HandledSoFar(running, wizard);
  // The note and one exit question.
  EXPECT_EQ(running.watcher.Count(), 2u);
  EXPECT_EQ(running.FinishAndClose(wizard), 0);
}

TEST(WizardBaseTest, ACloseAskedWhileTheQuestionIsOpenAsksNothingMoreAndQuitDropsTheHeldWork) {
  WTLWidgets::Object uiThreadRoot(nullptr);
  Running running;
  Platform::HWND wizard = running.Window();
  ASSERT_TRUE(Platform::PostMessageW(wizard, WM_CLOSE, 0, 0));
  Platform::HWND question = running.watcher.Next();
  ASSERT_NE(question, nullptr);
  // Atomic because the held work would set it on the wizard's thread.
  std::atomic<bool> ran = false;
  // Held while the question is open. Its only chance to run would be after the answer, and that
  // answer is QUIT.
  running.shown->stepWork = [&] { running.shown->WhenNoDialogIsOpen([&] { ran = true; }); };
  ASSERT_TRUE(Platform::PostMessageW(wizard, WM_CLOSE, 0, 0));
  ASSERT_TRUE(Platform::PostMessageW(wizard, kStepMessage3, 0, 0));
  HandledSoFar(running, wizard);
  EXPECT_EQ(running.watcher.Count(), 1u) << "a second question opened over the first";
  Answer(question, 0);  // QUIT
  EXPECT_EQ(running.Join(), 0);
  // Read after the join, when nothing is left that could still set it.
  EXPECT_FALSE(ran);
}

// The asker on the wizard's thread runs inside the open dialog's loop and
// could not wait for it to close: its dialog opens over it and it gets the
// pressed button.
TEST(WizardBaseTest, ADialogAskedOnTheWizardsThreadWhileAnotherIsOpenShowsOverItAndAnswers) {
  WTLWidgets::Object uiThreadRoot(nullptr);
  Running running;
  Platform::HWND wizard = running.Window();
  std::thread worker = WorkerWithANote(wizard);
  Platform::HWND note = running.watcher.Next();
  ASSERT_NE(note, nullptr);
  // Starts at -1, which the poll below takes as not answered yet; atomic because the wizard's
  // thread writes it.
  std::atomic<std::intptr_t> answer = -1;
  running.shown->stepWork = [&] {
    // Runs on the wizard's thread, so the request has to run its own loop inside that of the open
    // note and return the answer directly.
    answer = WizardBase::RequestDialog(wizard, kInteractionDialogRequest,
                                       [] { return MakeRetryCancelDialog(L"No connection", L"Retry?"); });
  };
  ASSERT_TRUE(Platform::PostMessageW(wizard, kStepMessage3, 0, 0));
  Platform::HWND asked = running.watcher.Next();
  ASSERT_NE(asked, nullptr);
  // The note is still up beneath the new dialog, so the request did not wait for it to close.
  EXPECT_TRUE(Platform::IsWindowVisible(note));
  Answer(asked, 0);  // RETRY
  // Pressing the button does not wait for RequestDialog to return on the wizard's thread, so the
  // answer is polled for.
  ASSERT_TRUE(TestSupport::PollUntil([&] { return answer != -1; }, std::chrono::seconds(30)));
  EXPECT_EQ(answer, static_cast<std::intptr_t>(kRetryCommand));
  // The lower dialog is answered last: its loop can end once the one nested inside it has
  // returned.
  Answer(note, 0);
  worker.join();
  EXPECT_EQ(running.FinishAndClose(wizard), 0);
}

TEST(WizardBaseTest, TwoWorkersAskingAtOnceGetTheirDialogsOneAfterTheOther) {
  WTLWidgets::Object uiThreadRoot(nullptr);
  Running running;
  Platform::HWND wizard = running.Window();
  // Whether another dialog showed when each was made.
  std::atomic<int> madeOverAnother = 0;
  // Each worker writes to its own variable, read after the joins, so neither needs a lock.
  const auto ask = [&](std::intptr_t& answer) {
    answer = WizardBase::RequestDialog(wizard, kInteractionDialogRequest, [&] {
      // Checked while the dialog is being made, when another one still open would show that the
      // two requests overlapped.
      if (running.shown->IsDialogOpen()) ++madeOverAnother;
      return MakeRetryCancelDialog(L"No connection", L"Retry?");
    });
  };
  std::intptr_t first = -1, second = -1;
  std::thread one([&] { ask(first); });
  std::thread two([&] { ask(second); });
  // Which worker comes first is left open, so both dialogs get the same answer and the checks hold
  // in either order.
  for (int n = 0; n < 2; ++n) {
    Platform::HWND dialog = running.watcher.Next();
    ASSERT_NE(dialog, nullptr);
    Answer(dialog, 0);  // RETRY
  }
  // Closing ends a dialog left open under another, so the workers return.
  EXPECT_EQ(running.FinishAndClose(wizard), 0);
  one.join();
  two.join();
  // Zero means that each dialog was made after the other had closed, even though both workers
  // asked at the same time.
  EXPECT_EQ(madeOverAnother, 0);
  EXPECT_EQ(first, static_cast<std::intptr_t>(kRetryCommand));
  EXPECT_EQ(second, static_cast<std::intptr_t>(kRetryCommand));
}

}  // namespace
