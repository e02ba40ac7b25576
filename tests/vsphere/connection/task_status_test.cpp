// Task status: the translation of a TaskInfo into handler calls, and the
// status object's reads against the stand-in.

#include <gtest/gtest.h>

#include "soapH.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/connection/vix_task_status.h"
#include "vsphere/stand_in_session.h"

namespace VsphereTest {
namespace {

using VirtualWareRaw::TaskState;

// Keeps the handler calls as text in one list, so that a test can compare their order as well as
// their values. The first test fills a TaskInfo by hand and passes it through the processor; the
// second lets a status object read TaskInfo replies from the server and report to the same kind of
// handler. States appear as TaskState numbers, for example "state 2" for running and "state 5" for
// error.
class RecordingHandler : public VirtualWareRaw::TaskStatusHandler {
 public:
  void OnProgress(std::int32_t percent) override { calls.push_back("progress " + std::to_string(percent)); }
  bool OnState(TaskState state) override {
    calls.push_back("state " + std::to_string(state));
    return true;
  }
  void OnError(const Common::Error& error) override {
    calls.push_back("error " + std::to_string(error.GetCode()));
  }
  std::vector<std::string> calls;
};

TEST(TaskInfoProcessorTest, ProgressThenFaultThenState) {
  // The fault objects are built once outside the loop and outlive each TaskInfo that points to
  // them.
  ns1__NotFound notFound;
  ns1__LocalizedMethodFault fault;
  fault.fault = &notFound;
  // The handler gets the general kVimFaultCode; the fault's own type, NotFound, does not show in
  // this code.
  const std::string vimFault = "error " + std::to_string(VirtualWareRaw::kVimFaultCode);
  const struct {
    int state;
    int progress;  // -1: none
    bool withFault;
    std::vector<std::string> calls;
  } cases[] = {
      {ns1__TaskInfoState__running, 40, false, {"progress 40", "state 2"}},
      {ns1__TaskInfoState__error, 70, true, {"progress 70", vimFault, "state 5"}},
      {ns1__TaskInfoState__queued, -1, false, {"state 1"}},
      {ns1__TaskInfoState__success, 100, false, {"progress 100", "state 3"}},
  };
  for (const auto& c : cases) {
    ns1__TaskInfo info;
    info.state = static_cast<ns1__TaskInfoState>(c.state);
    // TaskInfo holds a pointer to a writable int, so the const case value is copied to a local
    // that lives through the call. With -1 the pointer stays null and no progress call is
    // expected.
    int progress = c.progress;
    if (c.progress >= 0) info.progress = &progress;
    if (c.withFault) info.error = &fault;
    RecordingHandler handler;
    EXPECT_TRUE(VirtualWareRaw::CreateTaskInfoProcessor(handler)->ProcessTaskInfo(info));
    EXPECT_EQ(handler.calls, c.calls) << "state " << c.state;
  }
  // A state this build does not know (the enum cannot hold it, so it is
  // given as the number the reply would carry).
  EXPECT_EQ(VirtualWareRaw::FromNativeTaskState(7), VirtualWareRaw::TaskStateUnknown);
}

CannedReply InfoReply(const std::string& inner) {
  return PropertiesReply("Task", "task-1", Property("info", "TaskInfo", inner));
}

TEST(TaskStatusTest, ReadsTheTaskOnEveryCall) {
  SoapStandIn server(SessionReplies());
  std::shared_ptr<VirtualWareRaw::VixSupp> session = OpenSession(server, std::make_shared<RecordingWaitClock>());
  const std::string common = "<key>task-1</key><task type=\"Task\">task-1</task><descriptionId>d</descriptionId>";
  // One reply per GetStatus call, in this order: a running task, a failed task, a reply without
  // the info property, and a SOAP fault.
  server.Queue("RetrieveProperties",
               {InfoReply(common + "<state>running</state><cancelled>false</cancelled><cancelable>true</cancelable>"
                                   "<progress>40</progress>"),
                InfoReply(common + "<state>error</state><cancelled>false</cancelled><cancelable>true</cancelable>"
                                   "<error><fault xsi:type=\"NotFound\"/><localizedMessage>gone</localizedMessage></error>"),
                PropertiesReply("Task", "task-1", ""), FaultReply("")});
  auto status = VirtualWareRaw::CreateVixTaskStatus(session, "task-1");
  RecordingHandler handler;
  status->GetStatus(handler);
  // The same status object now reports the error state, so it has read the server again and not
  // kept its first answer.
  status->GetStatus(handler);
  EXPECT_EQ(handler.calls, (std::vector<std::string>{"progress 40", "state 2",
                                                     "error " + std::to_string(VirtualWareRaw::kVimFaultCode),
                                                     "state 5"}));
  // The codes follow the queue: the reply without info means the task was not found, while the
  // refused call gives the general error.
  for (const std::uint32_t code : {VirtualWareRaw::kTaskNotFoundErrorCode, VirtualWareRaw::kGeneralErrorCode}) {
    try {
      status->GetStatus(handler);
      ADD_FAILURE() << "no error";
    } catch (const Common::Error& error) {
      EXPECT_EQ(error.GetCode(), code) << error.GetFullTextUtf8();
    }
  }
  // Still the four calls of the two good reads: a read that throws tells the handler nothing.
  EXPECT_EQ(handler.calls.size(), 4u);
}

}  // namespace
}  // namespace VsphereTest
