/*
 * Checks the callback that Windows Installer calls for its user interface messages. The type is
 * split into a message class and message box flags, the text is parsed where the class calls for
 * it, one handler operation is called, and its answer becomes the return value. One piece of state
 * outlives a single message: whether ticks were announced, which changes how later action data is
 * delivered. The other tests cover the conversions around it, from flags to a style and back and
 * from dialog results to answers.
 */
#include "msi/install/external_ui.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/error/error.h"
#include "core/strings/text_conversion.h"

namespace qmsi {
namespace {

// The class is in the top byte, which leaves the low bits free for the message box flags: kError |
// 0x34 is an error with yes and no buttons and an exclamation icon.
constexpr std::uint32_t kFatalExit = 0x00000000;
constexpr std::uint32_t kError = 0x01000000;
constexpr std::uint32_t kWarning = 0x02000000;
constexpr std::uint32_t kUser = 0x03000000;
constexpr std::uint32_t kInfo = 0x04000000;
constexpr std::uint32_t kFilesInUse = 0x05000000;
constexpr std::uint32_t kResolveSource = 0x06000000;
constexpr std::uint32_t kOutOfDiskSpace = 0x07000000;
constexpr std::uint32_t kActionStart = 0x08000000;
constexpr std::uint32_t kActionData = 0x09000000;
constexpr std::uint32_t kProgress = 0x0A000000;
constexpr std::uint32_t kCommonData = 0x0B000000;
constexpr std::uint32_t kInitialize = 0x0C000000;
constexpr std::uint32_t kTerminate = 0x0D000000;
constexpr std::uint32_t kShowDialog = 0x0E000000;

// Prints the enumerators' own numbers, which are not the Win32 flag values: the flags 0x34 come
// out as "b5i2".
std::string Style(MessageBoxStyle style) {
  return "b" + std::to_string(static_cast<int>(style.buttons)) + "i" + std::to_string(static_cast<int>(style.icon));
}

// Records each call as one line and answers `answer`, or throws.
class RecordingHandler : public InstallHandler {
 public:
  // CommonError and StdException choose what Record throws, so that both the project's own error
  // type and a standard exception can be tried on the callback.
  enum class Failure { None, CommonError, StdException };

  std::vector<std::string> calls;
  Result answer = Result::Ok;
  Failure failure = Failure::None;

  Result OnFatalExit(MessageBoxStyle s, const wchar_t* t) override { return Record("FatalExit", s, t); }
  Result OnError(MessageBoxStyle s, const wchar_t* t) override { return Record("Error", s, t); }
  Result OnWarning(MessageBoxStyle s, const wchar_t* t) override { return Record("Warning", s, t); }
  Result OnOutOfDiskSpace(MessageBoxStyle s, const wchar_t* t) override { return Record("OutOfDiskSpace", s, t); }
  Result OnFilesInUse(MessageBoxStyle s, const wchar_t* t) override { return Record("FilesInUse", s, t); }
  Result OnUser(MessageBoxStyle s, const wchar_t* t) override { return Record("User", s, t); }
  Result OnInfo(MessageBoxStyle s, const wchar_t* t) override { return Record("Info", s, t); }
  Result OnActionStart(MessageBoxStyle s, const wchar_t* t) override { return Record("ActionStart", s, t); }
  Result OnInitialize(MessageBoxStyle s) override { return Record("Initialize " + Style(s)); }
  Result OnTerminate(MessageBoxStyle s) override { return Record("Terminate " + Style(s)); }
  Result OnShowDialog(MessageBoxStyle s) override { return Record("ShowDialog " + Style(s)); }
  Result OnResolveSource(MessageBoxStyle s, const wchar_t* t) override { return Record("ResolveSource", s, t); }
  Result OnActionData(MessageBoxStyle s, const wchar_t* t) override { return Record("ActionData", s, t); }
  Result OnLanguage(int language, int codePage) override {
    return Record("Language " + std::to_string(language) + " " + std::to_string(codePage));
  }
  Result OnCaption(const wchar_t* t) override { return Record("Caption " + Common::WideToUtf8String(t)); }
  // std::to_string turns a bool into an int, so flags appear as 0 or 1 in the recorded lines.
  Result OnCancelButton(bool show) override { return Record("CancelButton " + std::to_string(show)); }
  Result OnProgressReset(int total, bool forward, bool field4) override {
    return Record("ProgressReset " + std::to_string(total) + " " + std::to_string(forward) + " " +
                  std::to_string(field4));
  }
  Result OnProgressReport(int ticks) override { return Record("ProgressReport " + std::to_string(ticks)); }
  Result OnActionInfo(int ticks) override { return Record("ActionInfo " + std::to_string(ticks)); }
  Result OnActionTick() override { return Record("ActionTick"); }

 private:
  // Adds style and text to the name and passes the line on to the overload below, where recording,
  // failing and answering happen in one place.
  Result Record(const std::string& name, MessageBoxStyle s, const wchar_t* t) {
    return Record(name + " " + Style(s) + " " + Common::WideToUtf8String(t));
  }
  Result Record(const std::string& call) {
    // Recorded before a possible throw, so a failing operation still leaves its line and the tests
    // can see that it was called.
    calls.push_back(call);
    if (failure == Failure::CommonError) throw Common::Error(COMMON_ERROR_LOCATION, 0x9C0004, L"failed");
    if (failure == Failure::StdException) throw std::runtime_error("failed");
    return answer;
  }
};

// Sends one message; an action start first clears the ticks-announced flag.
int Send(RecordingHandler& handler, std::uint32_t type, const wchar_t* text) {
  return ExternalUIHandler(&handler, type, text);
}

// Starts from a known state: with ticks still announced, an action data message would be recorded
// as "ActionTick". The recorder has no field for that flag, so a message has to reset it. Clearing
// the calls then drops the line of the reset itself.
int SendFresh(RecordingHandler& handler, std::uint32_t type, const wchar_t* text) {
  Send(handler, kActionStart, L"reset");
  handler.calls.clear();
  return Send(handler, type, text);
}

TEST(ExternalUIHandlerTest, DispatchesEachMessageToItsOperation) {
  struct Case {
    std::uint32_t type;
    const wchar_t* text;
    const char* call;  // "" when no operation may be called
    int returned;
  };
  // In a progress reset, field 2 is the total and a 0 in field 3 means forward: "1: 0 2: 70 3: 0
  // 4: 1" is recorded as "70 1 1". Records that cannot be used call nothing and still answer 1,
  // such as "1: x 2: 1" with no number or "1: 2 5: 1" with a field out of order. The answer is 0
  // for a progress record of kind 3, for resolving a source and for classes past the last known
  // one.
  const Case cases[] = {
      {kFatalExit | 0x10, L"t", "FatalExit b2i8 t", 1},
      {kError | 0x34, L"e", "Error b5i2 e", 1},
      {kWarning | 0x31, L"w", "Warning b3i2 w", 1},
      {kUser | 0x40, L"u", "User b2i4 u", 1},
      {kInfo, L"i", "Info b2i0 i", 1},
      {kFilesInUse | 0x25, L"f", "FilesInUse b4i5 f", 1},
      {kOutOfDiskSpace | 0x6, L"d", "OutOfDiskSpace b0i0 d", 1},
      {kResolveSource, L"r", "ResolveSource b2i0 r", 0},
      {kActionStart, L"InstallFiles", "ActionStart b2i0 InstallFiles", 1},
      {kActionData, L"file.txt", "ActionData b2i0 file.txt", 1},
      {kInitialize | 0x3, nullptr, "Initialize b6i0", 1},
      {kTerminate, nullptr, "Terminate b2i0", 1},
      {kShowDialog, nullptr, "ShowDialog b2i0", 1},
      // Progress records.
      {kProgress, L"1: 2 2: 150", "ProgressReport 150", 1},
      {kProgress, L"1: 0 2: 5000 3: 1 4: 0", "ProgressReset 5000 0 0", 1},
      {kProgress, L"1: 0 2: 70 3: 0 4: 1", "ProgressReset 70 1 1", 1},
      {kProgress, L"1: 3 2: 100", "", 0},
      {kProgress, L"1: x 2: 1", "", 1},
      {kProgress, L"1: 2 5: 1", "", 1},
      {kProgress, L"1: 7 2: 1", "", 1},
      // Common data in the numbered and the comma form.
      {kCommonData, L"1: 0 2: 1033 3: 1252", "Language 1033 1252", 1},
      {kCommonData, L"1: 1 2: 0", "", 1},
      {kCommonData, L"1: 2 2: 0", "CancelButton 0", 1},
      {kCommonData, L"1: 2 2: 1", "CancelButton 1", 1},
      {kCommonData, L"T: 1, V: 5", "Caption Not implemented.", 1},
      {kCommonData, L"T: 2, V: 1", "CancelButton 1", 1},
      {kCommonData, L"T: 2, V", "", 1},
      {kCommonData, L"T: 9, V: 1", "", 1},
      {kCommonData, L"", "", 1},
      // Types past the last known one.
      {0x0F000000, L"x", "", 0},
      {0xFF000000, L"x", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    RecordingHandler handler;
    // A null text would be answered with 0 before any operation is called, so cases without a text
    // send an empty one.
    const int returned = SendFresh(handler, c.type, c.text != nullptr ? c.text : L"");
    EXPECT_EQ(returned, c.returned);
    if (c.call[0] == '\0') {
      EXPECT_TRUE(handler.calls.empty());
    } else {
      EXPECT_EQ(handler.calls, std::vector<std::string>{c.call});
    }
  }
}

// The answers with a Win32 dialog code return that code, such as 2 for Cancel and 11 for Continue.
// Other and a value outside the enumeration, here 42, fall back to 1, the code for OK. Each answer
// is checked through the callback and through the conversion function alone.
TEST(ExternalUIHandlerTest, AnswersAreTurnedIntoReturnValues) {
  struct Case {
    Result answer;
    int returned;
  };
  const Case cases[] = {{Result::None, 0},   {Result::Ok, 1},    {Result::Cancel, 2},     {Result::Abort, 3},
                        {Result::Retry, 4},  {Result::Ignore, 5}, {Result::Yes, 6},       {Result::No, 7},
                        {Result::Other, 1},  {Result::Continue, 11}, {static_cast<Result>(42), 1}};
  for (const Case& c : cases) {
    RecordingHandler handler;
    handler.answer = c.answer;
    EXPECT_EQ(Send(handler, kError, L"question"), c.returned) << static_cast<int>(c.answer);
    EXPECT_EQ(ResultToReturnValue(c.answer), c.returned);
  }
}

// The handler is still called once; its answer is just not passed on.
TEST(ExternalUIHandlerTest, ResolveSourceAnswersZeroWhateverTheHandlerSays) {
  for (Result answer : {Result::Ok, Result::Cancel, Result::Retry}) {
    RecordingHandler handler;
    handler.answer = answer;
    EXPECT_EQ(Send(handler, kResolveSource, L"src"), 0);
    EXPECT_EQ(handler.calls.size(), 1u);
  }
}

// Field 3 of the record "1: 1 2: 10 3: 1" announces ticks. The data messages "a" and "b" then
// arrive as bare ticks without their text. The second action start clears the flag, so "c" arrives
// as action data again.
TEST(ExternalUIHandlerTest, AnnouncedTicksTurnActionDataIntoTicksUntilTheNextActionStart) {
  RecordingHandler handler;
  Send(handler, kActionStart, L"first");
  EXPECT_EQ(Send(handler, kProgress, L"1: 1 2: 10 3: 1"), 1);
  Send(handler, kActionData, L"a");
  Send(handler, kActionData, L"b");
  Send(handler, kActionStart, L"second");
  Send(handler, kActionData, L"c");
  EXPECT_EQ(handler.calls, (std::vector<std::string>{"ActionStart b2i0 first", "ActionInfo 10", "ActionTick",
                                                     "ActionTick", "ActionStart b2i0 second", "ActionData b2i0 c"}));
}

// Ticks are announced first, since without that the test could not show that a 0 in field 3 takes
// them back. No ActionInfo is recorded for the second record, and "d" arrives with its text.
TEST(ExternalUIHandlerTest, ActionInformationWithoutTicksClearsTheFlagAndCallsNothing) {
  RecordingHandler handler;
  Send(handler, kActionStart, L"first");
  Send(handler, kProgress, L"1: 1 2: 10 3: 1");
  handler.calls.clear();
  EXPECT_EQ(Send(handler, kProgress, L"1: 1 2: 10 3: 0"), 1);
  Send(handler, kActionData, L"d");
  EXPECT_EQ(handler.calls, std::vector<std::string>{"ActionData b2i0 d"});
}

// The caller is Windows Installer, which cannot handle a C++ exception, so the callback has to
// catch both kinds. It then answers 1, or 0 for resolving a source, the same values as after a
// successful call that answers Ok.
TEST(ExternalUIHandlerTest, FailingOperationsNeverLeaveTheCallback) {
  struct Case {
    RecordingHandler::Failure failure;
    std::uint32_t type;
    int returned;
  };
  const Case cases[] = {
      {RecordingHandler::Failure::CommonError, kError | 0x4, 1},
      {RecordingHandler::Failure::CommonError, kInfo, 1},
      {RecordingHandler::Failure::StdException, kWarning, 1},
      {RecordingHandler::Failure::StdException, kActionStart, 1},
      {RecordingHandler::Failure::CommonError, kResolveSource, 0},
  };
  for (const Case& c : cases) {
    RecordingHandler handler;
    handler.failure = c.failure;
    // No case expects -1, so the value cannot be mistaken for an answer if the callback throws
    // before the assignment.
    int returned = -1;
    EXPECT_NO_THROW(returned = Send(handler, c.type, L"text"));
    EXPECT_EQ(returned, c.returned) << std::hex << c.type;
    EXPECT_EQ(handler.calls.size(), 1u);
  }
}

// Null is not treated like an empty text: both null cases return 0 and leave the handler uncalled.
TEST(ExternalUIHandlerTest, NullContextOrTextAnswersZero) {
  RecordingHandler handler;
  EXPECT_EQ(ExternalUIHandler(nullptr, kError, L"text"), 0);
  EXPECT_EQ(ExternalUIHandler(&handler, kError, nullptr), 0);
  EXPECT_TRUE(handler.calls.empty());
}

TEST(MessageBoxStyleTest, DecodesButtonsAndIconFromTheLowBits) {
  struct Case {
    std::uint32_t flags;
    Buttons buttons;
    Icon icon;
  };
  // The lowest four bits select the buttons and the next four the icon: 0x34 splits into 4, yes
  // and no, and 0x30, exclamation. Button values without an entry, 6 and 15 here, become
  // Unsupported, while unknown icon values such as 0x50 become None.
  const Case cases[] = {
      {0x00, Buttons::Ok, Icon::None},
      {0x01, Buttons::OkCancel, Icon::None},
      {0x02, Buttons::AbortRetryIgnore, Icon::None},
      {0x03, Buttons::YesNoCancel, Icon::None},
      {0x04, Buttons::YesNo, Icon::None},
      {0x05, Buttons::RetryCancel, Icon::None},
      {0x06, Buttons::Unsupported, Icon::None},
      {0x0F, Buttons::Unsupported, Icon::None},
      {0x10, Buttons::Ok, Icon::Hand},
      {0x20, Buttons::Ok, Icon::Question},
      {0x34, Buttons::YesNo, Icon::Exclamation},
      {0x40, Buttons::Ok, Icon::Asterisk},
      {0x50, Buttons::Ok, Icon::None},
      {0xF0, Buttons::Ok, Icon::None},
      {0x100, Buttons::Ok, Icon::None},  // default-button bits are not part of the style
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeMessageBoxStyle(c.flags), (MessageBoxStyle{c.buttons, c.icon})) << std::hex << c.flags;
  }
}

TEST(MessageBoxStyleTest, ConvertsBackToWin32Flags) {
  struct Case {
    Buttons buttons;
    Icon icon;
    std::uint32_t flags;
  };
  // Several icon names share one flag: Warning and Exclamation give 0x30, Information and Asterisk
  // 0x40, and Stop, Error and Hand 0x10. Unsupported buttons give 0, the same as Ok, so flags of
  // 0x06 decoded and converted back end up as 0.
  const Case cases[] = {
      {Buttons::Unsupported, Icon::None, 0x0},      {Buttons::AbortRetryIgnore, Icon::None, 0x2},
      {Buttons::Ok, Icon::None, 0x0},               {Buttons::OkCancel, Icon::None, 0x1},
      {Buttons::RetryCancel, Icon::None, 0x5},      {Buttons::YesNo, Icon::None, 0x4},
      {Buttons::YesNoCancel, Icon::None, 0x3},      {Buttons::Ok, Icon::Warning, 0x30},
      {Buttons::Ok, Icon::Exclamation, 0x30},       {Buttons::Ok, Icon::Information, 0x40},
      {Buttons::Ok, Icon::Asterisk, 0x40},          {Buttons::Ok, Icon::Question, 0x20},
      {Buttons::Ok, Icon::Stop, 0x10},              {Buttons::Ok, Icon::Error, 0x10},
      {Buttons::OkCancel, Icon::Hand, 0x11},        {Buttons::YesNo, Icon::Exclamation, 0x34},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MessageFlags2MessageBoxType({c.buttons, c.icon}), c.flags)
        << static_cast<int>(c.buttons) << "/" << static_cast<int>(c.icon);
  }
  // A warning of MB_YESNO | MB_ICONEXCLAMATION survives the round trip.
  EXPECT_EQ(MessageFlags2MessageBoxType(DecodeMessageBoxStyle(0x34)), 0x34u);
}

TEST(MessageBoxStyleTest, ValuesOutsideTheTablesRaiseErrors) {
  struct Case {
    MessageBoxStyle style;
    std::uint32_t code;
  };
  // 7 and 9 lie just past the highest numbers recorded in the dispatch test, b6 for buttons and i8
  // for icons. Buttons and icon have separate error codes, which tells the caller the half of the
  // style that was wrong.
  const Case cases[] = {
      {{static_cast<Buttons>(7), Icon::None}, kUnknownButtonsCode},
      {{static_cast<Buttons>(0xFFFFFFFF), Icon::Hand}, kUnknownButtonsCode},
      {{Buttons::Ok, static_cast<Icon>(9)}, kUnknownIconCode},
  };
  for (const Case& c : cases) {
    try {
      MessageFlags2MessageBoxType(c.style);
      // Reached only when the conversion returns, which would otherwise let the case pass
      // unnoticed.
      ADD_FAILURE() << "no error for " << std::hex << c.code;
    } catch (const Common::Error& error) {
      EXPECT_EQ(error.GetCode(), c.code);
      EXPECT_TRUE(error.GetText().empty());
      EXPECT_STREQ(error.GetLocation().function, "qmsi::MessageFlags2MessageBoxType");
    }
  }
}

TEST(DialogResultTest, MapsWin32ResultsToAnswers) {
  struct Case {
    int dialogResult;
    Result result;
  };
  // Win32 also defines 8, 9 and 10, for close, help and try again, but they have no answer of
  // their own and become Other, as do 0, which MessageBox returns on failure, and numbers outside
  // the range. Converting Other back gives 1, so the original number is not kept.
  const Case cases[] = {{1, Result::Ok},     {2, Result::Cancel}, {3, Result::Abort},     {4, Result::Retry},
                        {5, Result::Ignore}, {6, Result::Yes},    {7, Result::No},        {11, Result::Continue},
                        {0, Result::Other},  {8, Result::Other},  {9, Result::Other},     {10, Result::Other},
                        {12, Result::Other}, {-1, Result::Other}};
  for (const Case& c : cases) EXPECT_EQ(DialogResultToResult(c.dialogResult), c.result) << c.dialogResult;
}

}  // namespace
}  // namespace qmsi
