/*
 * Drives InstallationMessagesDialogs through its questions and checks title, text, buttons and the
 * answer each press or window close gives. A dialog test follows one path: ask on another thread,
 * wait for the dialog, compare what it shows, press or post WM_CLOSE, then collect the answer from
 * the future. That order matters, because the asking call returns after the dialog is answered.
 * Two plain tests check the id mapping and the text helpers without a dialog, and the message box
 * tests at the end add a callback that reads captions or the icon from the live dialog.
 */
#include "ui/wizard/messages/installation_messages_dialogs.h"

#include <gtest/gtest.h>

#include <future>

#include "ui/widgets/image_cache.h"
#include "ui/wizard/dialogs/interaction_dialog.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/messages/files_in_use.h"
#include "ui/wizard/messages/interaction_result.h"
#include "ui/wizard/support/dialog_ui_thread.h"
#include "ui/wizard/support/dialog_widgets.h"

namespace OrvaInstaller {
namespace {

using Answer = EnterpriseInstaller::Msi::MessageAnswer;
using WizardTest::DialogUiThread;
using WizardTest::ShownDialog;

// The dialogs with a UI thread of their own; each question is asked from a
// worker thread, as an MSI run does.
class MessagesDialogsTest : public ::testing::Test {
 protected:
  // The callback looks up the host when a dialog is needed, through this, so the fixture must stay
  // in place while dialogs_ is in use.
  MessagesDialogsTest() : dialogs_([this] { return ui_.Host(); }) {}

  template <typename Call>
  auto AskOnWorker(Call call) {
    // The call is copied into the task, but dialogs_ is passed by reference. A future from
    // std::async waits in its destructor, so a test that leaves early still joins its task before
    // the fixture is torn down.
    return std::async(std::launch::async, [this, call] { return call(dialogs_); });
  }

  // Declared before dialogs_ so that it is built first and destroyed last; the host callback reads
  // it.
  DialogUiThread ui_;
  InstallationMessagesDialogs dialogs_;
};

// Keeps the order in which shown.buttons iterates, so the expected lists below have to be written
// in that same order.
std::vector<std::uint32_t> IdsOf(const ShownDialog& shown) {
  std::vector<std::uint32_t> ids;
  for (const auto& [id, point] : shown.buttons) ids.push_back(id);
  return ids;
}

TEST(InteractionResult, MapsTheCommandIds) {
  // Four ids carry an answer of their own. The rest, among them 13, 149, zero and a negative
  // value, fall back to None instead of failing.
  const std::pair<std::intptr_t, Answer> cases[] = {{12, Answer::Cancel},  {20, Answer::Retry}, {21, Answer::Continue},
                                                    {178, Answer::Ignore}, {13, Answer::None},  {0, Answer::None},
                                                    {149, Answer::None},   {-1, Answer::None}};
  for (const auto& [id, answer] : cases) EXPECT_EQ(ToInteractionResult(id), answer) << id;
}

TEST(FilesInUseText, ExplorerInAnyCaseAndTrimming) {
  EXPECT_TRUE(FindExplorerLine(L"a.exe\nEXPLORER.EXE\n"));
  EXPECT_TRUE(FindExplorerLine(L"Explorer.Exe"));
  EXPECT_FALSE(FindExplorerLine(L"explorer.com"));
  EXPECT_TRUE(NamesIgnoredFileUser(L"x.exe; catalog_browser.exe"));
  EXPECT_FALSE(NamesIgnoredFileUser(L"Catalog_Browser.exe"));
  // Trimming takes spaces, tabs, carriage returns and newlines from both ends but keeps the space
  // before the bracket; text made of these alone becomes empty.
  std::wstring text = L" \r\n\tnotepad.exe (Untitled)\n\t ";
  TrimInPlace(text);
  EXPECT_EQ(text, L"notepad.exe (Untitled)");
  text = L" \r\n\t";
  TrimInPlace(text);
  EXPECT_EQ(text, L"");
}

TEST_F(MessagesDialogsTest, FilesInUseAnswersWithoutADialogForIgnoredAndBlankLists) {
  // The first list also names explorer.exe, so it proves that an ignored program is looked for
  // before the Explorer question is raised. The second is blank once trimmed.
  for (const wchar_t* list : {L"word.exe\ncatalog_browser\nexplorer.exe", L"  \r\n\t \n"}) {
    EXPECT_EQ(AskOnWorker([list](auto& d) { return d.OnFilesInUse(list); }).get(), Answer::Continue);
  }
  // Read after both futures have delivered, so a dialog raised by either call would already be
  // counted.
  EXPECT_EQ(ui_.DialogCount(), 0);
}

TEST_F(MessagesDialogsTest, FilesInUseAsksAboutTheTrimmedList) {
  const std::pair<std::uint32_t, Answer> presses[] = {
      {kRetryCommand, Answer::Retry}, {kContinueCommand, Answer::Continue}, {kCancelCommand, Answer::Cancel}};
  for (const auto& [press, answer] : presses) {
    auto asked = AskOnWorker([](auto& d) { return d.OnFilesInUse(L"\n  notepad.exe\nword.exe \t\r\n"); });
    const ShownDialog shown = ui_.WaitForDialog();
    EXPECT_EQ(shown.title, L"Files in Use");
    // The outer whitespace is gone while the newline between the two names stays. The message is
    // narrowed character by character for the failure output.
    EXPECT_TRUE(shown.text.ends_with(L"click Cancel.\n\nnotepad.exe\nword.exe")) << std::string(shown.text.begin(), shown.text.end());
    EXPECT_EQ(IdsOf(shown), (std::vector<std::uint32_t>{kCancelCommand, kRetryCommand, kContinueCommand}));
    DialogUiThread::Press(shown, press);
    EXPECT_EQ(asked.get(), answer);
  }
  // Closed without a button: the plain acknowledgement.
  auto asked = AskOnWorker([](auto& d) { return d.OnFilesInUse(L"notepad.exe"); });
  Platform::PostMessageW(ui_.WaitForDialog().window, Platform::Win32::WM_CLOSE, 0, 0);
  // Closing this dialog gives None, unlike the Explorer question in the next test, where closing
  // counts as Cancel.
  EXPECT_EQ(asked.get(), Answer::None);
}

TEST_F(MessagesDialogsTest, ExplorerGetsItsOwnQuestionOnceAndClosingIsCancel) {
  struct Case {
    const char* name;
    std::uint32_t press;  // 0: closed with WM_CLOSE
    // Restart gives None, the answer that lets the installation go on, so it must stay distinct
    // from Retry, which has the list checked again.
    Answer answer;
  } cases[] = {{"restart", kConfirmCommand, Answer::None},
               {"retry", kRetryCommand, Answer::Retry},
               {"cancel", kCancelCommand, Answer::Cancel},
               {"closed", 0, Answer::Cancel}};
  for (const Case& c : cases) {
    // Taken before asking, since the counter runs on across the cases; the check at the end of the
    // loop then sees the dialogs of this case alone.
    const int before = ui_.DialogCount();
    auto asked = AskOnWorker([](auto& d) { return d.OnFilesInUse(L"notepad.exe\nC:\\Windows\\EXPLORER.EXE\nword.exe"); });
    const ShownDialog shown = ui_.WaitForDialog();
    EXPECT_EQ(shown.title, L"Process 'explorer.exe' uses the files that are required for installation") << c.name;
    EXPECT_EQ(shown.text,
              L"RESTART - 'explorer.exe' will be restarted and the installation will continue without a machine "
              L"restart.\n\nRETRY - manually end the process and click Retry.\n\nCANCEL - installation will be "
              L"canceled.")
        << c.name;
    if (c.press) {
      DialogUiThread::Press(shown, c.press);
    } else {
      Platform::PostMessageW(shown.window, Platform::Win32::WM_CLOSE, 0, 0);
    }
    EXPECT_EQ(asked.get(), c.answer) << c.name;
    EXPECT_EQ(ui_.DialogCount(), before + 1) << c.name << ": the list's own question must not follow";
  }
}

// The type is compared as a whole, not by its low bits: 0x15 ends in 5 as well, yet it gets the
// single confirm button, just like 0.
TEST_F(MessagesDialogsTest, OnErrorOffersRetryOnlyForTypeFiveExactly) {
  struct Case {
    std::uint32_t type;
    std::vector<std::uint32_t> buttons;
    std::uint32_t press;
    Answer answer;
  } cases[] = {{5, {kCancelCommand, kRetryCommand}, kRetryCommand, Answer::Retry},
               {5, {kCancelCommand, kRetryCommand}, kCancelCommand, Answer::Cancel},
               {0x15, {kConfirmCommand}, kConfirmCommand, Answer::None},
               {0, {kConfirmCommand}, kConfirmCommand, Answer::None}};
  for (const Case& c : cases) {
    // The type is copied into the call, so the task does not depend on the loop variable.
    auto asked = AskOnWorker([type = c.type](auto& d) { return d.OnError(L"Error 1920. Service failed.", type); });
    const ShownDialog shown = ui_.WaitForDialog();
    EXPECT_EQ(shown.title, L"An error occurred");
    EXPECT_EQ(IdsOf(shown), c.buttons) << c.type;
    DialogUiThread::Press(shown, c.press);
    EXPECT_EQ(asked.get(), c.answer) << c.type;
  }
}

TEST_F(MessagesDialogsTest, NeedInteractionKindsAndAnUnknownKindFailsOnTheWorker) {
  // Kind 0 offers cancel, retry and ignore, kind 8 drops the cancel button, and kind 3 is not
  // accepted.
  auto ignoreCancel = AskOnWorker([](auto& d) { return d.NeedInteraction(L"Custom question", L"Go on?", 0); });
  ShownDialog shown = ui_.WaitForDialog();
  EXPECT_EQ(shown.title, L"Custom question");
  EXPECT_EQ(IdsOf(shown), (std::vector<std::uint32_t>{kCancelCommand, kRetryCommand, kIgnoreCommand}));
  DialogUiThread::Press(shown, kIgnoreCommand);
  EXPECT_EQ(ignoreCancel.get(), Answer::Ignore);

  auto ignore = AskOnWorker([](auto& d) { return d.NeedInteraction(L"t", L"x", 8); });
  shown = ui_.WaitForDialog();
  EXPECT_EQ(IdsOf(shown), (std::vector<std::uint32_t>{kRetryCommand, kIgnoreCommand}));
  DialogUiThread::Press(shown, kRetryCommand);
  EXPECT_EQ(ignore.get(), Answer::Retry);

  // No dialog is awaited for this kind. The error is thrown in the asking task, stored in the
  // future and thrown again by get, which is where the code is checked.
  auto unknown = AskOnWorker([](auto& d) { return d.NeedInteraction(L"t", L"x", 3); });
  try {
    unknown.get();
    // Reached if get returns normally; FAIL records the failure and leaves the test.
    FAIL() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), 0x624E20u);
  }
  // The UI thread lives on and answers the next question.
  auto next = AskOnWorker([](auto& d) { return d.OnRequireServices(L"Start the service."); });
  shown = ui_.WaitForDialog();
  EXPECT_EQ(shown.title, L"Required Services");
  DialogUiThread::Press(shown, kCancelCommand);
  EXPECT_EQ(next.get(), Answer::Cancel);
}

TEST_F(MessagesDialogsTest, OutsideTextCannotPlantALink) {
  auto asked = AskOnWorker([](auto& d) {
    return d.OnOutOfDiskSpace(L"Free <url='https://evil.example'>space</url> on C:");
  });
  const ShownDialog shown = ui_.WaitForDialog();
  EXPECT_EQ(shown.title, L"Not enough free space.");
  EXPECT_EQ(shown.text.find(L"<url"), std::wstring::npos);
  // Each opening bracket is replaced by the character U+2039, in the start tag and in the end tag
  // alike. The closing brackets stay, as they cannot begin a tag alone.
  EXPECT_NE(shown.text.find(L"\u2039url='https://evil.example'>space\u2039/url>"), std::wstring::npos);
  DialogUiThread::Press(shown, kIgnoreCommand);
  EXPECT_EQ(asked.get(), Answer::Ignore);
}

TEST_F(MessagesDialogsTest, ErrorsAreShownWithOkAndTheirTexts) {
  Common::Error error(COMMON_ERROR_LOCATION, 0x00627001, L"The package failed.");
  // The cause has another code but the same text, which sets up the check that the text is not
  // repeated.
  error.SetCause(Common::Error(COMMON_ERROR_LOCATION, 0x00040002, L"The package failed."));
  auto shown = AskOnWorker([&error](auto& d) {
    d.OnCommonError(error);
    return 0;
  });
  ShownDialog dialog = ui_.WaitForDialog();
  EXPECT_EQ(dialog.title, L"An error occurred");
  EXPECT_EQ(dialog.text, L"The package failed.");  // a deepest cause with the same text shows once
  EXPECT_EQ(IdsOf(dialog), std::vector<std::uint32_t>{kConfirmCommand});
  DialogUiThread::Press(dialog, kConfirmCommand);
  // Waits until the first call has returned before the same error object, captured by reference,
  // is handed to the second one.
  shown.get();

  auto fatal = AskOnWorker([&error](auto& d) {
    d.OnFatalError(error);
    return 0;
  });
  dialog = ui_.WaitForDialog();
  EXPECT_EQ(dialog.title, L"A fatal error has occurred");
  // The fatal variant shows the full text of the error, where the common one above shows the bare
  // message.
  EXPECT_EQ(dialog.text, error.GetFullText());
  Platform::PostMessageW(dialog.window, Platform::Win32::WM_CLOSE, 0, 0);
  fatal.get();
}

// The captions of a shown interaction dialog's buttons in row order, and the
// centre of each under its index.
struct BoxLook {
  std::vector<std::wstring> captions;
};

// Replaces the buttons' keys for message boxes: each centre is stored under its row index, not a
// command id, so Press takes 0 for the first button. Dialogs of other types are left as they are.
void InspectBox(BaseDialog& dialog, ShownDialog& shown, BoxLook& look) {
  auto* box = dynamic_cast<InteractionDialog*>(&dialog);
  if (!box) return;
  // One look serves all cases, so captions of the previous box must go first.
  look.captions.clear();
  for (std::size_t i = 0; i < box->GetButtons().size(); ++i) {
    WTLWidgets::Object& button = *box->GetButtons()[i];
    look.captions.push_back(button.GetText());
    shown.buttons[static_cast<std::uint32_t>(i)] = WizardTest::CentreOf(button);
  }
}

TEST(MessageBoxesTest, AWarningShowsEveryButtonOfItsTypeAndAnswersItsResultUnchanged) {
  constexpr int kIdOk = 1, kIdCancel = 2, kIdAbort = 3, kIdRetry = 4, kIdIgnore = 5, kIdYes = 6, kIdNo = 7,
                kIdTryAgain = 10, kIdContinue = 11;
  // Negative because 0 is a valid button index.
  constexpr int kClosed = -1;
  struct Case {
    std::uint32_t type;
    std::vector<std::wstring> captions;
    int press;  // index of the button pressed, or kClosed
    int result;
  };
  const std::vector<std::wstring> okCancel{L"OK", L"CANCEL"}, yesNoCancel{L"YES", L"NO", L"CANCEL"};
  // The low four bits choose the buttons and higher bits do not change them: 0x33 gives the row of
  // type 3, and 0x24 that of type 4. Closing answers Cancel where there is such a button, OK for a
  // lone OK, and No for the yes and no pair.
  const Case cases[] = {
      {0x30, {L"OK"}, 0, kIdOk},
      {0, {L"OK"}, kClosed, kIdOk},
      {1, okCancel, 0, kIdOk},
      {1, okCancel, 1, kIdCancel},
      {1, okCancel, kClosed, kIdCancel},
      {2, {L"ABORT", L"RETRY", L"IGNORE"}, 0, kIdAbort},
      {2, {L"ABORT", L"RETRY", L"IGNORE"}, 2, kIdIgnore},
      {0x33, yesNoCancel, 0, kIdYes},
      {3, yesNoCancel, 1, kIdNo},
      {3, yesNoCancel, 2, kIdCancel},
      {3, yesNoCancel, kClosed, kIdCancel},
      {0x24, {L"YES", L"NO"}, 0, kIdYes},
      {0x24, {L"YES", L"NO"}, 1, kIdNo},
      {4, {L"YES", L"NO"}, kClosed, kIdNo},
      {5, {L"RETRY", L"CANCEL"}, 0, kIdRetry},
      {5, {L"RETRY", L"CANCEL"}, kClosed, kIdCancel},
      {6, {L"CANCEL", L"TRY AGAIN", L"CONTINUE"}, 1, kIdTryAgain},
      {6, {L"CANCEL", L"TRY AGAIN", L"CONTINUE"}, 2, kIdContinue},
  };
  // Declared before ui, whose callback holds a reference to it, so it outlives that callback.
  BoxLook look;
  DialogUiThread ui([&look](BaseDialog& dialog, ShownDialog& shown) { InspectBox(dialog, shown, look); });
  InstallationMessagesDialogs dialogs([&ui] { return ui.Host(); });
  for (const Case& c : cases) {
    auto asked = std::async(std::launch::async, [&dialogs, type = c.type] {
      return dialogs.OnWarning(L"Low disk space.", type);
    });
    const ShownDialog shown = ui.WaitForDialog();
    EXPECT_EQ(look.captions, c.captions) << "type " << c.type;
    if (c.press == kClosed) {
      Platform::PostMessageW(shown.window, Platform::Win32::WM_CLOSE, 0, 0);
    } else {
      DialogUiThread::Press(shown, static_cast<std::uint32_t>(c.press));
    }
    EXPECT_EQ(asked.get(), c.result) << "type " << c.type << ", button " << c.press;
  }
}

// The icon of a shown message box and the text beside it.
struct BoxIconLook {
  // Borrowed from the widget and compared by address; null means that no icon was found.
  const Platform::Image* image = nullptr;
  Platform::RECT icon{};
  Platform::RECT text{};
  std::wstring message;
};

// Right and bottom are position plus size: an object at x 10 with a width of 32 ends at 42. The
// height is the content height, not a current height to match the width.
Platform::RECT BoxRectOf(WTLWidgets::Object& object) {
  return {object.GetX(), object.GetY(), object.GetX() + object.GetCurrentWidth(),
          object.GetY() + object.GetContentHeight()};
}

void InspectBoxIcon(BaseDialog& dialog, BoxIconLook& look) {
  // Reset before the early return, so a box without an icon does not keep the image of the case
  // before it.
  look = {};
  auto* box = dynamic_cast<InteractionDialog*>(&dialog);
  WTLWidgets::Object* icon = box ? box->GetIcon() : nullptr;
  if (!icon) return;
  look.image = icon->GetStateImage(WTLWidgets::kImageBackground);
  look.icon = BoxRectOf(*icon);
  // The row beside the icon's column ends with the message.
  WTLWidgets::Object& text = *icon->GetParent()->GetParent()->GetChildren().back();
  look.text = BoxRectOf(text);
  look.message = text.GetText();
}

// A warning's box shows the image of its type's icon group at the top left
// of its message, whatever its buttons and other bits; a type without an
// icon group shows none.
TEST(MessageBoxesTest, AWarningShowsTheIconOfItsType) {
  constexpr std::uint32_t kNone = 0;
  const struct {
    const char* name;
    std::uint32_t type;
    // The number passed to GetPng for the expected image, with kNone for a box without one.
    std::uint32_t image;
  } cases[] = {
      {"error", 0x10, 2024},
      {"error with retry and cancel", 0x15, 2024},
      {"question with yes and no", 0x24, 2026},
      {"warning", 0x30, 1948},
      {"warning with the second button the default", 0x130, 1948},
      {"information", 0x40, 1992},
      {"no icon", 0x0, kNone},
      {"an icon group Windows does not define", 0x50, kNone},
  };
  BoxIconLook look;
  DialogUiThread ui([&look](BaseDialog& dialog, ShownDialog&) { InspectBoxIcon(dialog, look); });
  InstallationMessagesDialogs dialogs([&ui] { return ui.Host(); });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto asked = std::async(std::launch::async, [&dialogs, type = c.type] {
      return dialogs.OnWarning(L"The disk is almost full. The installation may not complete.", type);
    });
    const ShownDialog shown = ui.WaitForDialog();
    if (c.image == kNone) {
      EXPECT_EQ(look.image, nullptr);
    } else {
      // Compares addresses, so it relies on the cache returning the same object for the same
      // number.
      EXPECT_EQ(look.image, WTLWidgets::GetImageCache().GetPng(c.image));
      EXPECT_EQ(look.message, L"The disk is almost full. The installation may not complete.");
      EXPECT_LT(look.icon.right, look.text.left) << "the icon beside the text, apart";
      EXPECT_EQ(look.icon.top, look.text.top) << "the icon at the message's top";
    }
    // Closing works for each button row, so no press has to be chosen per type. The result is
    // dropped, but get still waits for the call to end before the next box is asked for.
    Platform::PostMessageW(shown.window, Platform::Win32::WM_CLOSE, 0, 0);
    asked.get();
  }
}

}  // namespace
}  // namespace OrvaInstaller
