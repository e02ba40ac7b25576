/*
 * Feeds raw installer messages, a type number and a text, through qmsi::ExternalUIHandler into a
 * RawInstallationHandler and checks the number that comes back. The handler passes the decoded
 * message to the progress, messages or cancel fake, which records the call, and the scripted
 * answer is mapped to a dialog result. A set cancel event turns progress messages into the answer
 * 2 until a rollback starts. Whether ticks were announced is remembered for the whole process, so
 * the order of messages matters even between tests.
 */
#include "msi/install/raw_installation_handler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/error/assertion_config.h"
#include "core/threading/event.h"
#include "msi/custom_action_packets.h"
#include "msi/installation_fakes.h"
#include "msi/install/null_messages_callback.h"

namespace EnterpriseInstaller::Msi {
namespace {

using MsiTest::FakeCancel;
using MsiTest::FakeMessages;
using MsiTest::FakeProgress;
using MsiTest::Narrow;
using qmsi::Result;

class RawInstallationHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Malformed packets report failed safe assertions; keep them out of the output.
    Common::SetSafeAssertConfigForTesting({Common::SAFE_ASSERT_DISABLED, nullptr});
    // The ticks-announced flag is process-wide: start without it.
    Send(0x08000000, L"start");
    // The message sent to reset the flag was recorded as well and would otherwise appear in the
    // comparisons of each test.
    progress->calls.clear();
  }
  void TearDown() override { Common::SetSafeAssertConfigForTesting(saved_); }

  int Send(std::uint32_t type, const std::wstring& text) { return qmsi::ExternalUIHandler(&handler, type, text.c_str()); }

  std::shared_ptr<FakeProgress> progress = std::make_shared<FakeProgress>();
  std::shared_ptr<FakeMessages> messages = std::make_shared<FakeMessages>();
  std::shared_ptr<FakeCancel> cancel = std::make_shared<FakeCancel>();
  // The tests expect one Set to cancel several messages in a row, so the event must stay set after
  // it has been looked at. It is declared before the handler, which keeps its address.
  Common::Event cancelEvent{true, false};
  RawInstallationHandler handler{progress, messages, cancel, &cancelEvent};

 private:
  // The initialiser runs while the fixture is constructed, before SetUp changes the configuration,
  // so TearDown puts back the earlier one.
  Common::SafeAssertConfig saved_ = Common::ReadSafeAssertConfig();
};

// One raw message and the record that FakeProgress is expected to make of it.
struct ProgressCase {
  std::uint32_t type;
  const wchar_t* text;
  const char* call;
};

// Also identifies the table entry that starts a rollback, so that the cancel test can leave it
// out.
constexpr char kRollbackReset[] = "Reset 5000 0";

// Announces ticks first where the message needs them.
const ProgressCase kProgressCases[] = {
    {0x08000000, L"InstallFiles", "ActionStart InstallFiles"},
    {0x09000000, L"File: a.txt", "ActionData File: a.txt"},
    {0x0A000000, L"1: 0 2: 5000 3: 1 4: 1", "Reset 5000 0"},
    {0x0A000000, L"1: 0 2: 300 3: 0 4: 0", "Reset 300 1"},
    {0x0A000000, L"1: 2 2: 150", "AddTicks 150"},
    {0x0A000000, L"1: 1 2: 10 3: 1", "SetTicksPerAction 10"},
};

TEST_F(RawInstallationHandlerTest, ProgressMessagesReachTheProgressHandler) {
  // The order of the table counts: action data is delivered as ActionData before ticks are
  // announced and as ActionTick afterwards. Moving the last entry to the front would change what
  // the second one records.
  for (const ProgressCase& c : kProgressCases) {
    progress->calls.clear();
    EXPECT_EQ(Send(c.type, c.text), 1) << c.call;
    EXPECT_EQ(progress->calls, std::vector<std::string>{c.call});
  }
  progress->calls.clear();
  EXPECT_EQ(Send(0x09000000, L"tick"), 1);  // ticks are announced by the last case
  EXPECT_EQ(progress->calls, std::vector<std::string>{"ActionTick"});
}

TEST_F(RawInstallationHandlerTest, ASetCancelEventCancelsProgressMessagesButQuestionsAreStillAsked) {
  Send(0x0A000000, L"1: 1 2: 10 3: 1");
  progress->calls.clear();
  cancelEvent.Set();
  for (const ProgressCase& c : kProgressCases) {
    // This message would switch the handler to rollback, after which the remaining cases would no
    // longer be cancelled.
    if (std::string(c.call) == kRollbackReset) continue;
    EXPECT_EQ(Send(c.type, c.text), 2) << c.call;
  }
  EXPECT_EQ(handler.OnActionTick(), Result::Cancel);
  // A cancelled message is answered at once and is not passed on to the progress handler.
  EXPECT_TRUE(progress->calls.empty());

  messages->answer = MessageAnswer::Retry;
  EXPECT_EQ(Send(0x01000000, L"question"), 4);
  EXPECT_EQ(Send(0x07000000, L"disk"), 4);
  messages->dialogResult = 6;
  EXPECT_EQ(Send(0x02000004, L"warning"), 6);
  EXPECT_EQ(Send(0x0B000000, L"1: 2 2: 1"), 1);
  // The three are the error, the disk space question and the warning. The button record goes to
  // the cancel handler instead.
  EXPECT_EQ(messages->calls.size(), 3u);
  EXPECT_EQ(cancel->calls, std::vector<bool>{true});
}

// The event stays set throughout. The first action start is answered 2 and is not recorded; after
// the reset that starts the rollback, the same kind of message is answered 1 and shown again.
TEST_F(RawInstallationHandlerTest, TheRollbackOfACancelledRunIsShownToTheEnd) {
  cancelEvent.Set();
  EXPECT_EQ(Send(0x08000000, L"InstallFiles"), 2);
  EXPECT_EQ(Send(0x0A000000, L"1: 0 2: 5000 3: 1 4: 1"), 1);
  EXPECT_EQ(Send(0x0A000000, L"1: 2 2: 150"), 1);
  EXPECT_EQ(Send(0x08000000, L"Rollback"), 1);
  EXPECT_EQ(progress->calls, (std::vector<std::string>{kRollbackReset, "AddTicks 150", "ActionStart Rollback"}));
}

// A null event is allowed and means that there is nothing to test before a call is passed on.
TEST_F(RawInstallationHandlerTest, WithoutCancelEventNothingIsCancelled) {
  RawInstallationHandler uncancellable(progress, messages, cancel, nullptr);
  EXPECT_EQ(uncancellable.OnActionStart({}, L"x"), Result::Ok);
  EXPECT_EQ(uncancellable.OnProgressReport(5), Result::Ok);
  EXPECT_EQ(progress->calls, (std::vector<std::string>{"ActionStart x", "AddTicks 5"}));
}

// The answer 0 leaves a message to the installer's own handling, while 1 acknowledges it. Common
// data counts as work just when its first field is 2; the other two records here must not reach
// the cancel handler.
TEST_F(RawInstallationHandlerTest, MessagesWithoutWorkHaveFixedAnswers) {
  struct Case {
    std::uint32_t type;
    const wchar_t* text;
    int returned;
  };
  const Case cases[] = {
      {0x00000000, L"fatal", 0},   {0x05000000, L"files", 0},        {0x03000000, L"user", 0},
      {0x0C000000, L"", 1},        {0x0D000000, L"", 1},             {0x0E000000, L"", 1},
      {0x06000000, L"source", 0},  {0x0B000000, L"1: 0 2: 1033 3: 1252", 1}, {0x0B000000, L"T: 1, V: 0", 1},
  };
  cancelEvent.Set();  // none of them tests the event
  for (const Case& c : cases) EXPECT_EQ(Send(c.type, c.text), c.returned) << std::hex << c.type;
  EXPECT_TRUE(progress->calls.empty());
  EXPECT_TRUE(messages->calls.empty());
  EXPECT_TRUE(cancel->calls.empty());
}

// The second field carries the state: 0 disables cancelling and 1 enables it.
TEST_F(RawInstallationHandlerTest, TheCancelButtonRecordEnablesOrDisablesCancelling) {
  Send(0x0B000000, L"1: 2 2: 0");
  Send(0x0B000000, L"1: 2 2: 1");
  EXPECT_EQ(cancel->calls, (std::vector<bool>{false, true}));
}

TEST_F(RawInstallationHandlerTest, ErrorAndDiskSpaceAnswersAreMappedToDialogResults) {
  struct Case {
    MessageAnswer answer;
    int returned;
  };
  // A value outside the enumeration is treated like None and gives 1, so an unexpected answer
  // cannot reach the installer as a number it does not know.
  const Case cases[] = {{MessageAnswer::None, 1},     {MessageAnswer::Cancel, 2}, {MessageAnswer::Retry, 4},
                        {MessageAnswer::Continue, 11}, {MessageAnswer::Ignore, 5}, {static_cast<MessageAnswer>(42), 1}};
  for (const Case& c : cases) {
    messages->answer = c.answer;
    EXPECT_EQ(Send(0x01000000 | 0x34, L"error"), c.returned) << static_cast<int>(c.answer);
    EXPECT_EQ(Send(0x07000000, L"disk"), c.returned) << static_cast<int>(c.answer);
  }
  // The low bits of the type arrive as the flags of the error: 0x01000034 is reported as 0x34.
  EXPECT_EQ(messages->calls[0], "OnError error 0x34");
  EXPECT_EQ(messages->calls[1], "OnOutOfDiskSpace disk");
}

TEST_F(RawInstallationHandlerTest, WarningResultsOutsideTheKnownOnesBecomeIdok) {
  struct Case {
    int dialogResult;
    int returned;
  };
  // The accepted values are 1 to 7 and 11, with a gap between them, so a plain range check would
  // let 8, 9 and 10 through.
  const Case cases[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {11, 11},
                        {0, 1}, {8, 1}, {9, 1}, {10, 1}, {12, 1}};
  for (const Case& c : cases) {
    messages->dialogResult = c.dialogResult;
    EXPECT_EQ(Send(0x02000000 | 0x31, L"warn"), c.returned) << c.dialogResult;
  }
  EXPECT_EQ(messages->calls[0], "OnWarning warn 0x31");
}

// An error packet whose flat form announces a version this program does not read.
std::string WrongVersionErrorPacket(const Common::Error& error) {
  std::uint32_t size = 0;
  std::uint8_t* bytes = Common::Error::Serialize(error, size);
  // Copied with its size, since the bytes may contain zeros. The array belongs to the caller and
  // is released after the copy.
  std::string flat(reinterpret_cast<const char*>(bytes), size);
  delete[] bytes;
  flat[0] = 0x7F;
  // The XML and the Base64 are well formed, so that the changed first byte is what makes decoding
  // fail.
  return "<Packet><SerializedObject>" + MsiTest::Base64Of(flat) + "</SerializedObject></Packet>";
}

// A marker at the start of the text selects the callback. Text, files in use, services and
// interactions return the mapped answer, while the two error kinds are just reported and give 1.
// An interaction needs three fields: with two it is dropped, and a fourth is ignored.
TEST_F(RawInstallationHandlerTest, CustomActionMessagesReachTheMessagesCallback) {
  const Common::Error error(COMMON_ERROR_LOCATION, 0x624E25, L"cancelled");
  struct Case {
    std::wstring text;
    const char* call;  // "" when the callback must not be called
    int returned;      // with the answer Retry
  };
  const Case cases[] = {
      {MsiTest::kMessageMarker + L"Please close the app", "OnError Please close the app 0x0", 4},
      {MsiTest::kMessageMarker, "OnError  0x0", 4},
      {MsiTest::kFilesInUseMarker + L"app.exe", "OnFilesInUse app.exe", 4},
      {MsiTest::kRequireServicesMarker + L"Spooler", "OnRequireServices Spooler", 4},
      {MsiTest::ErrorMessage(MsiTest::kErrorMarker, error), "OnCommonError 0x624e25", 1},
      {MsiTest::ErrorMessage(MsiTest::kFatalErrorMarker, error), "OnFatalError 0x624e25", 1},
      {MsiTest::InteractionMessage({"Title", "Body", "8", "extra"}), "NeedInteraction Title Body 8", 4},
      // Not for the installer.
      {MsiTest::kFilesInUseMarker.substr(0, 51), "", 1},
      {L"Copying new files", "", 1},
      {L"", "", 1},
      // Packets that cannot be decoded are dropped.
      {MsiTest::kErrorMarker + L"@@@", "", 1},
      {MsiTest::kErrorMarker + MsiTest::Widen(MsiTest::Base64Of("not <xml")), "", 1},
      {MsiTest::kErrorMarker + MsiTest::Widen(MsiTest::Base64Of(WrongVersionErrorPacket(error))), "", 1},
      {MsiTest::kFatalErrorMarker + MsiTest::Widen(MsiTest::Base64Of("<P><X/></P>")), "", 1},
      {MsiTest::InteractionMessage({"Title", "Body"}), "", 1},
      {MsiTest::kInteractionMarker + L"not base64", "", 1},
  };
  // Retry maps to 4, which differs from the plain acknowledgement 1, so the result shows whether
  // the callback's answer was used.
  messages->answer = MessageAnswer::Retry;
  for (const Case& c : cases) {
    messages->calls.clear();
    EXPECT_EQ(Send(0x04000000, c.text), c.returned) << c.call;
    if (c.call[0] == '\0') {
      EXPECT_TRUE(messages->calls.empty()) << Narrow(c.text);
    } else {
      EXPECT_EQ(messages->calls, std::vector<std::string>{c.call});
    }
  }
}

TEST_F(RawInstallationHandlerTest, ARefusedInteractionIsAcknowledged) {
  messages->refuseInteraction = true;
  // A value the handler does not return, so that a call left by an exception cannot pass for the
  // expected 1.
  int returned = -1;
  EXPECT_NO_THROW(returned = Send(0x04000000, MsiTest::InteractionMessage({"Title", "Body", "3"})));
  EXPECT_EQ(returned, 1);
  EXPECT_EQ(messages->calls, std::vector<std::string>{"NeedInteraction Title Body 3"});
}

TEST_F(RawInstallationHandlerTest, TheNullCallbacksAcknowledgeEverything) {
  RawInstallationHandler quiet(progress, std::make_shared<NullMessagesCallback>(),
                               std::make_shared<NullCancelHandler>(), nullptr);
  const std::wstring texts[] = {L"error", L"warning", L"disk", MsiTest::kFilesInUseMarker + L"app.exe",
                                MsiTest::kRequireServicesMarker + L"svc",
                                MsiTest::InteractionMessage({"Title", "Body", "0"})};
  // Runs parallel to texts by index; the last three share one type and are told apart by their
  // markers.
  const std::uint32_t types[] = {0x01000002, 0x02000004, 0x07000000, 0x04000000, 0x04000000, 0x04000000};
  for (std::size_t i = 0; i < std::size(types); ++i) {
    EXPECT_EQ(qmsi::ExternalUIHandler(&quiet, types[i], texts[i].c_str()), 1) << i;
  }
  EXPECT_EQ(qmsi::ExternalUIHandler(&quiet, 0x0B000000, L"1: 2 2: 1"), 1);
}

}  // namespace
}  // namespace EnterpriseInstaller::Msi
