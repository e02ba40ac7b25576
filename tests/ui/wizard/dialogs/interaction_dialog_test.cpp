/*
 * Tests the message and question dialogs through their factories, partly by calling them directly
 * on the test's thread and partly by running them modally. The table in FactoryCases gives the
 * expected button ids and captions and serves both the layout test and the press test. For modal
 * runs RunDriven starts a UI thread, waits for its window and lets a callback inject input, and
 * the loop's result comes back to the test. The remaining tests cover links, placement on the
 * screen and the room kept for wrapped text.
 */
#include "ui/wizard/dialogs/interaction_dialog.h"

#include <gtest/gtest.h>


#include <algorithm>
#include <functional>
#include <future>
#include <thread>
#include <vector>

#include "platform/window/headless.h"
#include "platform/window/message_loop.h"
#include "platform/window/presenter.h"
#include "platform/window/shell_open.h"
#include "platform/window/window.h"
#include "support/message_pump.h"
#include "support/recording_opener.h"
#include "ui/widgets/text_measure.h"
#include "ui/wizard/dialogs/interaction_dialog_factories.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/support/dialog_widgets.h"
#include "ui/wizard/support/drag_recorder.h"

namespace {
using namespace OrvaInstaller;
using WizardTest::DragRecorder;
using TestSupport::PumpQueuedMessages;
using TestSupport::RecordingOpener;
using namespace Platform::Win32;


using Factory = std::shared_ptr<InteractionDialog> (*)(const std::wstring&, const std::wstring&);

// MakeMessageDialog also takes a log folder, and a default argument is not part of a function's
// type, so its address does not fit Factory. This wrapper has the two-parameter shape the table
// needs.
std::shared_ptr<InteractionDialog> MessageDialog(const std::wstring& title, const std::wstring& text) {
  return MakeMessageDialog(title, text);
}

// ids and captions run in parallel, from left to right: entry i of both describes GetButtons()[i].
struct FactoryCase {
  const char* name;
  Factory make;
  std::vector<std::uint32_t> ids;
  std::vector<std::wstring> captions;
};

const std::vector<FactoryCase>& FactoryCases() {
  static const std::vector<FactoryCase> cases = {
      {"message", &MessageDialog, {13}, {L"OK"}},
      {"exit wizard", &MakeExitWizardDialog, {170, 12}, {L"QUIT", L"CANCEL"}},
      {"restart", &MakeRestartDialog, {149, 12}, {L"RESTART", L"CANCEL"}},
      {"restart retry cancel", &MakeRestartRetryCancelDialog, {13, 20, 12}, {L"RESTART", L"RETRY", L"CANCEL"}},
      {"retry cancel", &MakeRetryCancelDialog, {20, 12}, {L"RETRY", L"CANCEL"}},
      {"retry continue cancel", &MakeRetryContinueCancelDialog, {20, 21, 12}, {L"RETRY", L"CONTINUE", L"CANCEL"}},
      {"two-button retry", &MakeTwoButtonRetryDialog, {20, 21}, {L"RETRY", L"CONTINUE"}},
      {"three-button retry", &MakeThreeButtonRetryDialog, {20, 178, 12}, {L"RETRY", L"IGNORE", L"CANCEL"}},
      {"retry ignore", &MakeRetryIgnoreDialog, {20, 178}, {L"RETRY", L"IGNORE"}},
      {"confirmation", &MakeConfirmationDialog, {13, 12}, {L"YES", L"NO"}},
  };
  return cases;
}

TEST(InteractionDialogTest, EachFactoryMakesItsButtonsInRowOrder) {
  for (const FactoryCase& c : FactoryCases()) {
    auto dialog = c.make(L"Title", L"Text");
    std::vector<std::uint32_t> ids;
    std::vector<std::wstring> captions;
    // Starting at -1 lets the first button sit at x 0. After that each button must start beyond
    // the right edge of the one before: with x 10 and width 80 the next must be at 91 or more, so
    // neither overlap nor a swapped order passes.
    std::int32_t lastRight = -1;
    dialog->Create(nullptr);
    for (WTLWidgets::Object* button : dialog->GetButtons()) {
      ids.push_back(button->GetId());
      captions.push_back(button->GetText());
      EXPECT_GT(button->GetX(), lastRight) << c.name;
      lastRight = button->GetX() + button->GetCurrentWidth();
      // No button may carry any of the default click bits, which agrees with the later test that
      // Enter presses nothing.
      EXPECT_EQ(button->GetClickMode() & WTLWidgets::kDefaultObjectClickMode, 0u) << c.name;
    }
    EXPECT_EQ(ids, c.ids) << c.name;
    EXPECT_EQ(captions, c.captions) << c.name;
    EXPECT_EQ(dialog->GetOpenLogLink(), nullptr) << c.name;
  }
}

// Runs the dialog modally on a thread of its own; `drive` gets the shown
// window and the dialog (to read positions) and injects input.
std::intptr_t RunDriven(std::function<std::shared_ptr<InteractionDialog>()> make,
                        std::function<void(Platform::HWND, InteractionDialog&)> drive) {
  std::promise<Platform::HWND> ready;
  std::shared_ptr<InteractionDialog> dialog;
  // Matches no button id and not the 0 of a closed window, so a result that was never set cannot
  // pass for an answer.
  std::intptr_t result = -2;
  std::thread ui([&] {
    dialog = make();
    // The owner rectangle of a runner, so the dialog lies on the screen.
    dialog->SetOwnerRect({0, 0, 1200, 900});
    Platform::HWND window = dialog->Create(nullptr);
    Platform::ShowWindow(window, SW_SHOW);
    PumpQueuedMessages();
    // Publishes the window after dialog is assigned and the first messages are handled. The
    // promise orders the two threads, so the caller can read dialog once get returns.
    ready.set_value(window);
    result = Platform::RunModalLoop(window);
  });
  Platform::HWND window = ready.get_future().get();
  // The callback has to end the dialog, by a button or WM_CLOSE, because the join below waits for
  // the modal loop to return.
  drive(window, *dialog);
  ui.join();
  dialog.reset();
  return result;
}

// The middle of a button; the text of a link (only its text takes presses).
void ClickAt(Platform::HWND window, WTLWidgets::Object& object, bool link = false) {
  const Platform::POINT at = link ? WizardTest::TextStartOf(object) : WizardTest::CentreOf(object);
  ASSERT_TRUE(Platform::InjectMouse(window, WM_LBUTTONDOWN, at.x, at.y));
  ASSERT_TRUE(Platform::InjectMouse(window, WM_LBUTTONUP, at.x, at.y));
}

TEST(InteractionDialogTest, ARunReturnsTheIdOfThePressedButton) {
  WTLWidgets::Object uiThreadRoot(nullptr);  // the test's thread is the UI thread
  for (const FactoryCase& c : FactoryCases()) {
    // A press ends the dialog, so each button gets a fresh one, 22 runs in all. For "retry
    // continue cancel", i = 1 presses CONTINUE and must return 21.
    for (std::size_t i = 0; i < c.ids.size(); ++i) {
      std::intptr_t result = RunDriven([&] { return c.make(L"Title", L"Text"); },
                                       [&](Platform::HWND window, InteractionDialog& dialog) {
                                         ClickAt(window, *dialog.GetButtons()[i]);
                                       });
      EXPECT_EQ(result, static_cast<std::intptr_t>(c.ids[i])) << c.name << " button " << i;
    }
  }
}


TEST(InteractionDialogTest, OpenLogOpensTheLogFolderAndKeepsTheDialogOpen) {
  WTLWidgets::Object uiThreadRoot(nullptr);
  RecordingOpener opener;
  std::intptr_t result = RunDriven(
      [] { return MakeMessageDialog(L"Failed", L"The installation failed.", L"C:\\ProgramData\\logs"); },
      [](Platform::HWND window, InteractionDialog& dialog) {
        ASSERT_NE(dialog.GetOpenLogLink(), nullptr);
        ClickAt(window, *dialog.GetOpenLogLink(), true);
        // The second click shows that the first left the dialog open; the button comes last
        // because it ends the run. Two recorded requests are therefore expected.
        ClickAt(window, *dialog.GetOpenLogLink(), true);
        ClickAt(window, *dialog.GetButtons()[0]);
      });
  EXPECT_EQ(result, static_cast<std::intptr_t>(kConfirmCommand));
  ASSERT_EQ(opener.requests.size(), 2u);
  EXPECT_EQ(opener.requests[0].file, L"C:\\ProgramData\\logs");
  EXPECT_EQ(opener.requests[0].verb, L"open");
  EXPECT_EQ(opener.requests[0].owner, nullptr);
  EXPECT_EQ(opener.requests[0].show, SW_SHOWNORMAL);
}


TEST(InteractionDialogTest, PressesOffTheButtonsDoNothingAndEnterPressesNothing) {
  WTLWidgets::Object uiThreadRoot(nullptr);
  DragRecorder recorder;
  Platform::HWND shown = nullptr;
  std::intptr_t result = RunDriven([] { return MakeConfirmationDialog(L"Question", L"Continue?"); },
                                   [&](Platform::HWND window, InteractionDialog&) {
                                     shown = window;
                                     // The title band and the gap under the buttons.
                                     ASSERT_TRUE(Platform::InjectMouse(window, WM_LBUTTONDOWN, 30, 20));
                                     ASSERT_TRUE(Platform::InjectKeyPress(window, VK_RETURN));
                                     // Closing comes after the press and the key. Had either of
                                     // them chosen a button, the result would be 13 or 12 rather
                                     // than 0.
                                     ASSERT_TRUE(Platform::PostMessageW(window, WM_CLOSE, 0, 0));
                                   });
  EXPECT_EQ(result, 0);  // closed without a button
  EXPECT_NE(shown, nullptr);
  EXPECT_TRUE(recorder.drags.empty()) << "the title band does not move the window";
}

TEST(InteractionDialogTest, ADialogCentredOnAnOwnerAtTheScreensEdgeStaysInsideTheWorkArea) {
  WTLWidgets::Object uiThreadRoot(nullptr);
  // The screen size is shared by the whole process, so the old one is kept and put back at the
  // end.
  const Platform::ScreenSize before = Platform::GetScreenSize();
  Platform::SetScreenSize({1024, 768});
  struct Case {
    const char* name;
    Platform::RECT owner;
  };
  // The owners' centres are (1200, 900) and (-250, -175), both off the 1024 by 768 screen. Plain
  // centring would put the dialog partly or wholly outside, so these pass only if its position is
  // corrected.
  for (const Case& c : {Case{"past the bottom right", {900, 700, 1500, 1100}},
                        Case{"above the top left", {-600, -400, 100, 50}}}) {
    auto dialog = MakeRetryCancelDialog(L"Question", L"Try again?");
    dialog->SetOwnerRect(c.owner);
    Platform::HWND window = dialog->Create(nullptr);
    ASSERT_NE(window, nullptr) << c.name;
    Platform::RECT rect{};
    Platform::GetWindowRect(window, &rect);
    EXPECT_GE(rect.left, 0) << c.name;
    EXPECT_GE(rect.top, 0) << c.name;
    EXPECT_LE(rect.right, 1024) << c.name;
    EXPECT_LE(rect.bottom, 768) << c.name;
    // No modal loop runs here to end the dialog, so the window is destroyed by hand and its
    // messages are drained before the next case.
    Platform::DestroyWindow(window);
    PumpQueuedMessages();
  }
  Platform::SetScreenSize(before);
}

// The dialog's message text: the first static text of its tree.
WTLWidgets::ObjectCStaticEx* MessageText(WTLWidgets::Object& object) {
  // Searches depth first, testing an object before its children, and gives nullptr if the tree
  // holds no such text.
  if (auto* text = dynamic_cast<WTLWidgets::ObjectCStaticEx*>(&object)) return text;
  for (WTLWidgets::Object* child : object.GetChildren()) {
    if (auto* text = MessageText(*child)) return text;
  }
  return nullptr;
}

TEST(InteractionDialogTest, AMessageWithAFolderNameWiderThanTheDialogShowsWholeAboveTheButtons) {
  WTLWidgets::Object uiThreadRoot(nullptr);
  // From the last line drawn to the buttons: the same for a one-line
  // message. Every word is drawn inside the text's width.
  const auto gapBelowText = [](const std::wstring& message) {
    auto dialog = MakeMessageDialog(L"Error", message);
    Platform::HWND window = dialog->Create(nullptr);
    PumpQueuedMessages();
    WTLWidgets::ObjectCStaticEx* text = MessageText(*dialog);
    EXPECT_NE(text, nullptr);
    if (!text) return -1;
    std::int32_t bottom = 0;
    for (const WTLWidgets::LinkSegment& segment : text->GetControl()->GetSegments()) {
      // Segment positions are relative to the text object, so the lowest edge found here has the
      // object's own y added before it is compared with the buttons.
      bottom = std::max(bottom, segment.rect.y + segment.rect.height);
      // Spaces at the end of a segment draw nothing visible, so they are cut before measuring and
      // may hang over the edge.
      std::wstring_view shown = segment.text;
      while (!shown.empty() && shown.back() == L' ') shown.remove_suffix(1);
      EXPECT_LE(segment.rect.x + WTLWidgets::MeasureTextWidth(text->GetFont(), shown) - 1, text->GetCurrentWidth());
    }
    // If the layout kept room for two lines while three were drawn, this gap would come out one
    // line height smaller than for the one-line message.
    const std::int32_t gap = dialog->GetButtons().front()->GetY() - (text->GetY() + bottom);
    Platform::DestroyWindow(window);
    PumpQueuedMessages();
    return gap;
  };
  const std::int32_t oneLine = gapBelowText(L"Failed to open file 'AgentForWindows.cab'.");
  // Neither folder contains a space, so wrapping at spaces alone cannot fit them. One is a chain
  // of short names, the other has a single very long one.
  for (const wchar_t* message :
       {L"Failed to open file 'AgentForWindows.cab' in folder '/mnt/usb/ab/cd/ef/gh/ij/kl/mn/op/qr/st/uv/wx/yz/01/23/"
        L"45'.",
        L"Failed to open file 'AgentForWindows.cab' in folder '/home/operator/Downloads/"
        L"orva-installation-files-for-the-windows-agent-of-the-backup-service-version-one-and-two-and-three/x'."}) {
    EXPECT_EQ(gapBelowText(message), oneLine) << "the text's lines and the room kept for them differ";
  }
}

// Calls OnLink directly, without a modal run. The web address and the dialog's own log folder are
// accepted; another folder, an address without a scheme and one followed by more text are refused.
// The count of two requests shows that a refused link opens nothing.
TEST(InteractionDialogTest, MessageLinksOpenOnlyOnTheWeb) {
  RecordingOpener opener;
  auto dialog = MakeMessageDialog(L"T", L"See <url='https://example.test'>this</url>.", L"C:\\logs");
  dialog->Create(nullptr);
  EXPECT_TRUE(dialog->OnLink(L"https://example.test"));
  EXPECT_TRUE(dialog->OnLink(L"file://C:\\logs"));
  EXPECT_FALSE(dialog->OnLink(L"file://C:\\Windows"));
  EXPECT_FALSE(dialog->OnLink(L"www.example.test"));
  EXPECT_FALSE(dialog->OnLink(L"HTTPS://example.test extra"));
  ASSERT_EQ(opener.requests.size(), 2u);
  EXPECT_EQ(opener.requests[1].file, L"file://C:\\logs");
}

}  // namespace
