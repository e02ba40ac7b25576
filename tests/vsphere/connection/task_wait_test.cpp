// Task waits against the stand-in: the polling schedule under a recording
// clock, the time-out, the task's own failure and the object it returns.

#include <gtest/gtest.h>

#include "core/strings/text_conversion.h"
#include "soapH.h"
#include "vsphere/connection/session_reads.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/stand_in_session.h"

namespace VsphereTest {
namespace {

// Queues a series of task polls, runs one wait on the session, and checks its result or error
// code, the pauses it asked for and the number of polls sent. The recording clock notes each pause
// and returns without sleeping, so waits of minutes finish at once and the time-out has to be
// reached by the pauses asked for. Clock and server are shared by all waits within a test, so
// their counts add up unless a test clears them or takes a difference.
const std::string kRP = "RetrieveProperties";
constexpr std::int32_t kMinute = 60000;

class TaskWaitTest : public ::testing::Test {
 protected:
  void SetUp() override { session_ = OpenSession(server_, clock_); }
  // Gives 0 when the wait ends without a Common::Error; the returned object is not looked at.
  std::uint32_t WaitCode(std::int32_t timeout) {
    try {
      session_->WaitForTaskResult("Copy", "task-1", timeout);
    } catch (const Common::Error& error) {
      return error.GetCode();
    }
    return 0;
  }
  std::size_t Polls() const { return CallsAfterLogIn(server_).size(); }

  SoapStandIn server_{SessionReplies()};
  // Shared with the session, so the test can read the pauses and cancel the wait from outside.
  std::shared_ptr<RecordingWaitClock> clock_ = std::make_shared<RecordingWaitClock>();
  std::unique_ptr<VirtualWareRaw::VixSupp> session_;
};

TEST_F(TaskWaitTest, SameProgressBacksOffToAMinuteAndMovingProgressStartsAgain) {
  // Eight polls at 50 pause for 3, 6, 12, 24 and 48 seconds and then three times for 60, because
  // doubling 48 would pass the limit of a minute. The move to 60 starts again at 3 seconds, and
  // its repeat gives 6.
  std::vector<CannedReply> polls(8, TaskPoll("running", 50));
  polls.push_back(TaskPoll("running", 60));
  polls.push_back(TaskPoll("running", 60));
  polls.push_back(TaskPoll("success", 100));
  server_.Queue(kRP, polls);
  EXPECT_EQ(session_->WaitForTaskResult("Copy", "task-1", 10 * kMinute), nullptr);
  EXPECT_EQ(clock_->sleeps, (std::vector<std::uint32_t>{3000, 6000, 12000, 24000, 48000, 60000, 60000, 60000,
                                                        3000, 6000}));
  const std::string request = server_.LastRequest();
  EXPECT_NE(request.find("TraversalSpec"), std::string::npos) << request;
  EXPECT_NE(request.find(">tmTraverse<"), std::string::npos) << request;
}

TEST_F(TaskWaitTest, WithoutProgressTheTimeOutEndsTheWaitBeforeTheThirdPoll) {
  server_.Queue(kRP, {TaskPoll("running"), TaskPoll("running"), TaskPoll("running")});
  // Without progress the first pause is already 6000. That is below 10000, so a second poll
  // follows; after 6000 + 12000 = 18000 the time is up and the third reply stays unused.
  EXPECT_EQ(WaitCode(10000), VirtualWareRaw::kTaskTimeoutErrorCode);
  EXPECT_EQ(clock_->sleeps, (std::vector<std::uint32_t>{6000, 12000}));
  EXPECT_EQ(Polls(), 2u);
}

TEST_F(TaskWaitTest, SuccessWithoutProgressReturnsAtOnceWithItsResult) {
  server_.Queue(kRP, {TaskPoll("success", -1, Property("info.result", "ManagedObjectReference", "vm-42"))});
  EXPECT_EQ(session_->WaitForTaskResultId("Create", "task-1", kMinute), "vm-42");
  EXPECT_TRUE(clock_->sleeps.empty());
}

TEST_F(TaskWaitTest, SuccessShortOfAHundredIsPolledAgainUntilItStopsMoving) {
  // Success alone does not end the wait while the progress given is below 100 and still new: 40
  // leads to one more poll, which brings 100.
  server_.Queue(kRP, {TaskPoll("success", 40), TaskPoll("success", 100)});
  EXPECT_EQ(WaitCode(kMinute), 0u);
  EXPECT_EQ(Polls(), 2u);
  // 0 and then 60 are both new values, so each is followed by a pause of 3000; the second 60 has
  // not moved and ends the wait. That makes 2 + 3 = 5 polls and 1 + 2 = 3 pauses over both waits.
  server_.Queue(kRP, {TaskPoll("success", 0), TaskPoll("success", 60), TaskPoll("success", 60)});
  EXPECT_EQ(WaitCode(kMinute), 0u);
  EXPECT_EQ(Polls(), 5u);
  EXPECT_EQ(clock_->sleeps, (std::vector<std::uint32_t>{3000, 3000, 3000}));
}

TEST_F(TaskWaitTest, ADroppedConnectionIsPolledAgainAfterTheBackOff) {
  // A reply with status 0 is the dropped connection. It pauses for 6000, as a poll without
  // progress does.
  server_.Queue(kRP, {CannedReply{0, ""}, TaskPoll("success")});
  EXPECT_EQ(WaitCode(kMinute), 0u);
  EXPECT_EQ(clock_->sleeps, std::vector<std::uint32_t>{6000});
}

TEST_F(TaskWaitTest, DroppedConnectionsPausesCountAgainstTheTimeOutAndStopOnACancel) {
  const struct {
    const char* name;
    std::int32_t timeout;
    bool canceled;
    std::uint32_t code;
    std::vector<std::uint32_t> sleeps;
    std::size_t polls;  // each one dropped
  } cases[] = {
      {"the time runs out in the second pause", 10000, false, VirtualWareRaw::kTaskTimeoutErrorCode, {6000, 12000}, 2},
      {"a canceled wait ends at the first pause", kMinute, true, VirtualWareRaw::kCanceledErrorCode, {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t pollsBefore = Polls();
    // Both cases use one clock, so the pauses and the canceled flag are set anew before each wait.
    clock_->sleeps.clear();
    clock_->canceled = c.canceled;
    server_.Queue(kRP, std::vector<CannedReply>(c.polls, CannedReply{0, ""}));
    EXPECT_EQ(WaitCode(c.timeout), c.code);
    EXPECT_EQ(clock_->sleeps, c.sleeps);
    EXPECT_EQ(Polls() - pollsBefore, c.polls);
  }
}

TEST_F(TaskWaitTest, ARefusedPollNamesTheTaskAndTheFaultWithoutACause) {
  // The fault's text goes into the message and the cause stays empty, unlike a refused property
  // read, where the fault is the cause.
  server_.Queue(kRP, {FaultReply(FaultDetail("NotAuthenticatedFault", "NotAuthenticated"))});
  try {
    session_->WaitForTaskResult("Copy", "task-1", kMinute);
    ADD_FAILURE() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), VirtualWareRaw::kTaskPollErrorCode);
    EXPECT_NE(error.GetText().find(L"'Copy'"), std::wstring::npos) << Common::WideToNarrow(error.GetText());
    EXPECT_NE(error.GetText().find(L"stand-in fault"), std::wstring::npos) << Common::WideToNarrow(error.GetText());
    EXPECT_TRUE(error.GetCause().IsEmpty());
  }
  EXPECT_EQ(CallsAfterLogIn(server_), std::vector<std::string>{kRP}) << "an expired session is not logged in again";
}

TEST_F(TaskWaitTest, FailuresAndTheirCodes) {
  // One reply is enough for each case, since all four end the wait at the first poll. A reported
  // fault decides the code even with the progress at 30.
  const struct {
    const char* name;
    CannedReply reply;
    std::uint32_t code;
  } cases[] = {
      {"poll refused", FaultReply(""), VirtualWareRaw::kTaskPollErrorCode},
      {"error state with a fault", TaskPoll("error", 30, Property("info.error", "LocalizedMethodFault",
           "<fault xsi:type=\"NotFound\"/><localizedMessage>gone</localizedMessage>")),
       VirtualWareRaw::kVimFaultCode},
      {"error state without a fault", TaskPoll("error"), VirtualWareRaw::kGeneralErrorCode},
      {"reply without a state", PropertiesReply("Task", "task-1", ""), VirtualWareRaw::kGeneralErrorCode},
  };
  for (const auto& c : cases) {
    server_.Queue(kRP, {c.reply});
    EXPECT_EQ(WaitCode(kMinute), c.code) << c.name;
  }
}

TEST_F(TaskWaitTest, ACanceledWaitEndsAtItsNextPause) {
  server_.Queue(kRP, {TaskPoll("running", 10)});
  // Canceled before the wait begins, yet one poll is still sent: the cancel is noticed at the
  // pause, not before the request.
  clock_->Cancel();
  EXPECT_EQ(WaitCode(kMinute), VirtualWareRaw::kCanceledErrorCode);
  EXPECT_EQ(Polls(), 1u);
}

TEST(TaskFaultToErrorCodeTest, KnownFaultsHaveCodesOfTheirOwn) {
  // NotFound and the type 0 give the same code, 0x530040.
  const std::pair<int, std::uint32_t> cases[] = {
      {SOAP_TYPE_ns1__NotEnoughLicenses, 0x530097}, {SOAP_TYPE_ns1__RequestCanceled, 0x53009F},
      {SOAP_TYPE_ns1__ApplicationQuiesceFault, 0x5300E3}, {SOAP_TYPE_ns1__FilesystemQuiesceFault, 0x5300E4},
      {SOAP_TYPE_ns1__InvalidSnapshotFormat, 0x53003C}, {SOAP_TYPE_ns1__NoDiskSpace, 0x530090},
      {SOAP_TYPE_ns1__RestrictedVersion, 0x5300E5}, {SOAP_TYPE_ns1__SnapshotNoChange, 0x530093},
      {SOAP_TYPE_ns1__TaskInProgress, 0x5300DD}, {SOAP_TYPE_ns1__NotFound, 0x530040}, {0, 0x530040}};
  for (const auto& [type, code] : cases) EXPECT_EQ(VirtualWareRaw::TaskFaultToErrorCode(type), code) << type;
}

}  // namespace
}  // namespace VsphereTest
