// Snapshot operations against the stand-in: the requests they send, which
// faults are tried again (and how often), the errors they raise, and the
// walks over a snapshot tree the host reports.

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "core/error/trace.h"
#include "soapH.h"
#include "support/error_code.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/stand_in_session.h"
#include "vsphere/connection/snapshot_fault_control.h"
#include "vsphere/vm/snapshots/snapshot_name.h"
#include "vsphere/vm/snapshots/snapshot_operations.h"

namespace VsphereTest {
namespace {

using TestSupport::ErrorOf;

// Drives snapshot creation, removal and reverts through a session and checks three records: the
// requests on the server, the sleeps of the clock and the lines of the trace callback. Queued
// replies script the failures and are used first; then the defaults answer, so a repeated creation
// succeeds once the queue is empty. Creation and removal repeat a fault up to five times, except
// that quiesce and generic configuration faults end a creation at once; reverts do not repeat. The
// trace lines are shared by the tests, so the fixture clears them and restores the previous
// callback.
const std::string kSnapshotRetrieve = "RetrieveProperties";
const std::string kCreateSnapshotMethod = "CreateSnapshot_Task";

// The id task-1 in this answer is what the caller polls next; the tags follow the method, as in
// RemoveSnapshot_TaskResponse.
CannedReply SnapshotTaskStarted(const std::string& method) {
  return {200, "<" + method + "Response xmlns=\"urn:vim25\"><returnval type=\"Task\">task-1</returnval></" + method +
                   "Response>"};
}
// A task that ended with the snapshot as its result.
CannedReply SnapshotTaskDone(const std::string& snapshotId) {
  // Creation takes its return value from info.result, so the id given here is what it must return.
  // Removal and reverts get the same answer as a plain success.
  return TaskPoll("success", -1,
                  "<propSet><name>info.result</name><val xsi:type=\"ManagedObjectReference\" "
                  "type=\"VirtualMachineSnapshot\">" +
                      snapshotId + "</val></propSet>");
}
CannedReply SnapshotTaskFailed(const std::string& fault) {
  return TaskPoll("error", -1,
                  Property("info.error", "LocalizedMethodFault",
                           "<fault xsi:type=\"" + fault + "\"/><localizedMessage>" + fault + "</localizedMessage>"));
}
// A refused call as a host sends it: the fault's own detail element, which
// the binding may not declare.
CannedReply SnapshotCallRefused(const std::string& fault) {
  // NotFound becomes the element NotFoundFault with type NotFound; a name that already ends in
  // Fault gets a second one, as in FilesystemQuiesceFaultFault.
  return FaultReply(FaultDetail(fault + "Fault", fault));
}
bool SnapshotRequestHas(const std::string& request, const std::string& part) {
  return request.find(part) != std::string::npos;
}

// Progress lines traced at level 2 with code 73.
std::vector<std::wstring>& SnapshotTraceLines() {
  // The callback takes no context pointer, so the lines live in a static that outlasts each test.
  static std::vector<std::wstring> lines;
  return lines;
}
void RecordSnapshotTrace(int level, std::uint32_t code, std::uint32_t, std::wstring_view text) {
  // Lines of other levels or codes would break the exact comparisons. The view is copied, since
  // its text need not outlive the call.
  if (level == 2 && code == 73) SnapshotTraceLines().emplace_back(text);
}

class SnapshotOperationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    target_.session = OpenSession(server_, clock_);
    target_.machineId = "vm-7";
    target_.machineName = [] { return std::wstring(L"web01"); };
    // Cleared after the session is open and before the callback is set, so a test starts with no
    // lines.
    SnapshotTraceLines().clear();
    previousTrace_ = Common::SetTraceEventCallback(&RecordSnapshotTrace);
  }
  // Left in place, the callback would go on recording in later tests.
  void TearDown() override { Common::SetTraceEventCallback(previousTrace_); }

  // Counts since the server was started, not since the last check.
  std::size_t Sent(const std::string& method) const { return server_.RequestsOf(method).size(); }

  SoapStandIn server_{SessionReplies({
      {kCreateSnapshotMethod, SnapshotTaskStarted(kCreateSnapshotMethod)},
      {"RemoveSnapshot_Task", SnapshotTaskStarted("RemoveSnapshot_Task")},
      {"RevertToSnapshot_Task", SnapshotTaskStarted("RevertToSnapshot_Task")},
      {"RevertToCurrentSnapshot_Task", SnapshotTaskStarted("RevertToCurrentSnapshot_Task")},
      {kSnapshotRetrieve, SnapshotTaskDone("snapshot-9")},
  })};
  std::shared_ptr<RecordingWaitClock> clock_ = std::make_shared<RecordingWaitClock>();
  VirtualWareRaw::VMOperationTarget target_;
  Common::TraceEventCallback previousTrace_ = nullptr;
};

TEST(SnapshotNameTest, GeneratedNamesReadAsAscTimeOfTheUtcTime) {
  // The epoch, a single-digit hour and a leap day. A day of month below ten is padded with a
  // space, so the length stays the same.
  const std::pair<std::time_t, std::string> cases[] = {
      {0, "Quorbel_Thu Jan  1 00:00:00 1970\n"},
      {1765760709, "Quorbel_Mon Dec 15 01:05:09 2025\n"},
      {951782400, "Quorbel_Tue Feb 29 00:00:00 2000\n"},
  };
  for (const auto& [time, name] : cases) {
    EXPECT_EQ(VirtualWareRaw::GeneratedSnapshotName(time), name);
    // Eight characters of prefix and 25 from the asctime form, whose closing newline is part of
    // the name.
    EXPECT_EQ(VirtualWareRaw::GeneratedSnapshotName(time).size(), 33u);
  }
}

TEST_F(SnapshotOperationsTest, CreationSendsTheNameDescriptionAndQuiesceFlagAndTracesItsKind) {
  const struct {
    const char* name;
    std::wstring snapshotName;
    std::wstring description;
    bool quiesce;
    // Names go out as UTF-8: U+0441 is sent as the bytes d1 81, while the trace keeps the wide
    // text.
    std::string sentName;
    std::string sentDescription;
    std::wstring trace;
  } cases[] = {
      {"named, application-consistent", L"nightly \u0441\u043d\u0438\u043c\u043e\u043a", L"before backup", true,
       "<ns1:name>nightly \xd1\x81\xd0\xbd\xd0\xb8\xd0\xbc\xd0\xbe\xd0\xba</ns1:name>",
       "<ns1:description>before backup</ns1:description>",
       L"Creating application-consistent snapshot 'nightly \u0441\u043d\u0438\u043c\u043e\u043a'..."},
      {"generated name, crash-consistent, empty description", L"", L"", false,
       "<ns1:name>Quorbel_Mon Dec 15 01:05:09 2025\n</ns1:name>", "<ns1:description></ns1:description>",
       L"Creating crash-consistent snapshot 'Quorbel_Mon Dec 15 01:05:09 2025\n'..."},
  };
  for (const auto& c : cases) {
    SnapshotTraceLines().clear();
    // The passed clock is fixed, so the generated name is known. It matters only in the second
    // case, where the given name is empty.
    const std::string id = VirtualWareRaw::CreateVMSnapshot(target_, c.snapshotName, c.description, c.quiesce,
                                                            [] { return std::time_t{1765760709}; });
    EXPECT_EQ(id, "snapshot-9") << c.name;
    const std::string request = server_.RequestsOf(kCreateSnapshotMethod).back();
    EXPECT_TRUE(SnapshotRequestHas(request, "type=\"VirtualMachine\">vm-7</ns1:_this>")) << request;
    EXPECT_TRUE(SnapshotRequestHas(request, c.sentName)) << c.name << ": " << request;
    // An empty element may be written in either form, and both count as an empty description.
    EXPECT_TRUE(SnapshotRequestHas(request, c.sentDescription) ||
                (c.description.empty() && SnapshotRequestHas(request, "<ns1:description/>")))
        << c.name << ": " << request;
    EXPECT_TRUE(SnapshotRequestHas(request, "<ns1:memory>false</ns1:memory>")) << request;
    EXPECT_TRUE(SnapshotRequestHas(request, std::string("<ns1:quiesce>") + (c.quiesce ? "true" : "false")))
        << request;
    EXPECT_EQ(SnapshotTraceLines(), std::vector<std::wstring>{c.trace}) << c.name;
  }
}

TEST_F(SnapshotOperationsTest, QuiesceFaultsEndTheCreationAtOnceAndOtherFaultsAreTriedAgain) {
  const std::wstring failed = L"Failed to create a snapshot.";
  const std::wstring restricted =
      L"Failed to create a snapshot for the backup due to license restrictions of the VMware ESX(i) server. For "
      L"more information, click 'Support'.";
  const struct {
    const char* name;
    // Replies used before the defaults: a refusal goes here, a task failure into pollReplies, and
    // an empty list lets that stage succeed.
    std::vector<CannedReply> callReplies;  // CreateSnapshot_Task
    std::vector<CannedReply> pollReplies;  // task polls
    // One more than the number of sleeps, since each repeat is preceded by one pause.
    std::size_t requests;
    std::vector<std::uint32_t> sleeps;
    const char* fault;  // null: created
    int typeId;
    std::wstring text;
  } cases[] = {
      {"filesystem quiesce refused", {SnapshotCallRefused("FilesystemQuiesceFault")}, {}, 1, {},
       "FilesystemQuiesceFault", SOAP_TYPE_ns1__FilesystemQuiesceFault, failed},
      {"application quiesce refused", {SnapshotCallRefused("ApplicationQuiesceFault")}, {}, 1, {},
       "ApplicationQuiesceFault", SOAP_TYPE_ns1__ApplicationQuiesceFault, failed},
      {"filesystem quiesce task", {}, {SnapshotTaskFailed("FilesystemQuiesceFault")}, 1, {}, "FilesystemQuiesceFault",
       SOAP_TYPE_ns1__FilesystemQuiesceFault, failed},
      {"application quiesce task", {}, {SnapshotTaskFailed("ApplicationQuiesceFault")}, 1, {},
       "ApplicationQuiesceFault", SOAP_TYPE_ns1__ApplicationQuiesceFault, failed},
      {"generic configuration fault task", {}, {SnapshotTaskFailed("GenericVmConfigFault")}, 1, {},
       "GenericVmConfigFault", SOAP_TYPE_ns1__GenericVmConfigFault, failed},
      {"refusal that clears", {SnapshotCallRefused("NotFound"), SnapshotCallRefused("NotFound")}, {}, 3, {3000, 3000},
       nullptr, 0, L""},
      {"failed task: a new task is started", {}, {SnapshotTaskFailed("InvalidState")}, 2, {3000}, nullptr, 0, L""},
      {"six refusals spend the five repeats", std::vector<CannedReply>(6, SnapshotCallRefused("NotFound")), {}, 6,
       {3000, 3000, 3000, 3000, 3000}, "NotFound", SOAP_TYPE_ns1__NotFound, failed},
      {"license restriction refused", std::vector<CannedReply>(6, SnapshotCallRefused("RestrictedVersion")), {}, 6,
       {3000, 3000, 3000, 3000, 3000}, "RestrictedVersion", SOAP_TYPE_ns1__RestrictedVersion, restricted},
      {"license restriction task", {}, std::vector<CannedReply>(6, SnapshotTaskFailed("RestrictedVersion")), 6,
       {3000, 3000, 3000, 3000, 3000}, "RestrictedVersion", SOAP_TYPE_ns1__RestrictedVersion, restricted},
  };
  for (const auto& c : cases) {
    // Each case has its own server and clock, so request counts start at zero and unused replies
    // cannot reach the next case.
    SoapStandIn server(SessionReplies({{kCreateSnapshotMethod, SnapshotTaskStarted(kCreateSnapshotMethod)},
                                       {kSnapshotRetrieve, SnapshotTaskDone("snapshot-9")}}));
    auto clock = std::make_shared<RecordingWaitClock>();
    VirtualWareRaw::VMOperationTarget target{OpenSession(server, clock), "vm-7", [] { return std::wstring(); }};
    // For two queued NotFound refusals, calls one and two fail, the third gets the default task
    // and its poll returns snapshot-9: three requests and two sleeps.
    server.Queue(kCreateSnapshotMethod, c.callReplies);
    server.Queue(kSnapshotRetrieve, c.pollReplies);
    std::string id;
    // The id is captured by reference because ErrorOf returns only the error; it stays empty when
    // the creation throws.
    const Common::Error error = ErrorOf([&] { id = VirtualWareRaw::CreateVMSnapshot(target, L"s", L"", true); });
    // A failed task counts here too: the repeat sends a new CreateSnapshot_Task instead of polling
    // the old task again.
    EXPECT_EQ(server.RequestsOf(kCreateSnapshotMethod).size(), c.requests) << c.name;
    EXPECT_EQ(clock->sleeps, c.sleeps) << c.name;
    if (c.fault == nullptr) {
      EXPECT_FALSE(error.IsSet()) << c.name << ": " << error.GetFullTextUtf8();
      EXPECT_EQ(id, "snapshot-9") << c.name;
      continue;
    }
    EXPECT_TRUE(VirtualWareRaw::HasVimFault(error, c.fault, c.typeId)) << c.name << ": " << error.GetFullTextUtf8();
    EXPECT_EQ(error.GetText(), c.text) << c.name;
    // The failure's own code, not one of this module's own.
    EXPECT_EQ(error.GetCode(), error.GetCause().GetCode()) << c.name;
  }
}

// The error of a snapshot task that failed with the fault.
Common::Error SnapshotFaultOf(SoapStandIn& server, VirtualWareRaw::VixSupp& session, const std::string& fault) {
  // The queued poll answers for task-1, so a converted fault is obtained without sending a
  // CreateSnapshot_Task.
  server.Queue(kSnapshotRetrieve, {SnapshotTaskFailed(fault)});
  return ErrorOf([&] { session.WaitForTaskResultId("CreateSnapshot", "task-1", 60000); });
}

TEST_F(SnapshotOperationsTest, QuiesceDecisionsLeaveTheWrappedBudgetsForLaterFaults) {
  VirtualWareRaw::VixSupp& session = *target_.session;
  const Common::Error quiesce = SnapshotFaultOf(server_, session, "FilesystemQuiesceFault");
  const Common::Error notFound = SnapshotFaultOf(server_, session, "NotFound");
  ASSERT_TRUE(VirtualWareRaw::IsFaultNamed(quiesce, "FilesystemQuiesceFault")) << quiesce.GetFullTextUtf8();

  // The inner control allows one repeat; the snapshot control turns a quiesce fault down without
  // using that repeat up.
  auto control = VirtualWareRaw::CreateSnapshotFaultControl(VirtualWareRaw::CreateSoapFaultControl(1, 0));
  // Asked twice, so a quiesce fault that did spend the budget would show in the NotFound decision
  // below.
  EXPECT_FALSE(control->TakeDecision(session, quiesce));
  EXPECT_FALSE(control->TakeDecision(session, quiesce));
  EXPECT_TRUE(clock_->sleeps.empty());
  // The one re-attempt is still there, and then spent.
  EXPECT_TRUE(control->TakeDecision(session, notFound));
  EXPECT_FALSE(control->TakeDecision(session, notFound));
  EXPECT_EQ(clock_->sleeps, std::vector<std::uint32_t>{3000});
}

TEST_F(SnapshotOperationsTest, RemovalKeepsTheChildrenAndReportsTheHostsTextOnceRepeatsAreSpent) {
  VirtualWareRaw::RemoveVMSnapshot(target_, "snapshot-4");
  const std::string request = server_.RequestsOf("RemoveSnapshot_Task").back();
  EXPECT_TRUE(SnapshotRequestHas(request, "type=\"VirtualMachineSnapshot\">snapshot-4</ns1:_this>")) << request;
  EXPECT_TRUE(SnapshotRequestHas(request, "<ns1:removeChildren>false</ns1:removeChildren>")) << request;
  // The optional argument is left out of the request rather than sent as false.
  EXPECT_FALSE(SnapshotRequestHas(request, "consolidate")) << request;
  EXPECT_EQ(SnapshotTraceLines(), std::vector<std::wstring>{L"Remove snapshot (snapshot-4)."});

  // Six refusals cover the first attempt and five repeats, so the default success is not reached.
  server_.Queue("RemoveSnapshot_Task", std::vector<CannedReply>(6, SnapshotCallRefused("InvalidState")));
  const Common::Error error = ErrorOf([&] { VirtualWareRaw::RemoveVMSnapshot(target_, "snapshot-4"); });
  // Removal wraps the fault in the module's own code, unlike creation, which keeps the code of its
  // cause.
  EXPECT_EQ(error.GetCode(), VirtualWareRaw::kSnapshotErrorCode);
  // Searching back from position 0 tests the prefix only; what follows the parenthesis is left
  // open.
  EXPECT_EQ(error.GetText().rfind(L"Failed to remove snapshot (", 0), 0u) << error.GetFullTextUtf8();
  EXPECT_TRUE(VirtualWareRaw::IsFaultNamed(error, "InvalidState"));
  // One from the first removal and six from the refused one.
  EXPECT_EQ(Sent("RemoveSnapshot_Task"), 7u);
}

TEST_F(SnapshotOperationsTest, RevertsNameTheirTargetAndRaiseRefusalsAndFailedTasksApart) {
  const struct {
    const char* name;
    std::string method;
    // Run three times per case: a success, a refused call and a failed task.
    std::function<void()> run;
    std::string target;
    std::wstring trace;
  } cases[] = {
      {"to the current snapshot", "RevertToCurrentSnapshot_Task",
       [this] { VirtualWareRaw::RevertVMToCurrentSnapshot(target_); }, "type=\"VirtualMachine\">vm-7</ns1:_this>",
       L"Reverting to the current snapshot of the virtual machine's state."},
      {"to a snapshot", "RevertToSnapshot_Task", [this] { VirtualWareRaw::RevertVMToSnapshot(target_, "snapshot-2"); },
       "type=\"VirtualMachineSnapshot\">snapshot-2</ns1:_this>", L"Revert to snapshot (snapshot-2)."},
  };
  for (const auto& c : cases) {
    SnapshotTraceLines().clear();
    c.run();
    const std::string request = server_.RequestsOf(c.method).back();
    EXPECT_TRUE(SnapshotRequestHas(request, c.target)) << c.name << ": " << request;
    EXPECT_FALSE(SnapshotRequestHas(request, "suppressPowerOn")) << c.name;
    EXPECT_FALSE(SnapshotRequestHas(request, "<ns1:host")) << c.name;
    EXPECT_EQ(SnapshotTraceLines(), std::vector<std::wstring>{c.trace}) << c.name;

    server_.Queue(c.method, {SnapshotCallRefused("NotFound")});
    const Common::Error refused = ErrorOf(c.run);
    EXPECT_EQ(refused.GetCode(), VirtualWareRaw::kSnapshotErrorCode) << c.name;
    EXPECT_EQ(refused.GetText().rfind(L"Failed to revert to snapshot (", 0), 0u) << c.name;

    // The call itself succeeds here and its poll fails, so the error has the general fault code
    // instead of the snapshot code.
    server_.Queue(kSnapshotRetrieve, {SnapshotTaskFailed("InvalidState")});
    const Common::Error failed = ErrorOf(c.run);
    EXPECT_EQ(failed.GetCode(), VirtualWareRaw::kVimFaultCode) << c.name << ": " << failed.GetFullTextUtf8();
    EXPECT_TRUE(VirtualWareRaw::IsFaultNamed(failed, "InvalidState")) << c.name;
    // Neither the refusal nor the failed task is tried again.
    EXPECT_EQ(Sent(c.method), 3u) << c.name;
  }
  // Covers both cases: no revert paused for another attempt.
  EXPECT_TRUE(clock_->sleeps.empty());
}

}  // namespace
}  // namespace VsphereTest
