// The call wrapper's budgets against the stand-in server: how often a call
// is repeated, when the session logs in again and how long it pauses.

#include <gtest/gtest.h>

#include "core/error/trace.h"
#include "soapH.h"
#include "vsphere/connection/soap_fault_control.h"
#include "vsphere/connection/vim_binding.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/stand_in_session.h"

namespace VsphereTest {
namespace {

using VirtualWareRaw::CreateSoapFaultControl;

// Sends a single RetrieveProperties through the call wrapper and checks three records of what
// happened: the returned error, the calls the server saw after the opening log-in, and the pauses
// noted by the clock. A control object carries two separate budgets, one for repeating a failed
// call and one for logging in again. The small functions below build the faults and the success
// reply from which each case scripts its exchange. The last two tests check which faults count as
// quiesce faults, first from a task's fault in memory and then from a refused call.
const std::string kRP = "RetrieveProperties";

// The first name is the detail element, the second the fault type inside it. This fault is
// answered by a new log-in, not by a plain repeat.
CannedReply NotAuthenticated() { return FaultReply(FaultDetail("NotAuthenticatedFault", "NotAuthenticated")); }
CannedReply NotFound() { return FaultReply(FaultDetail("NotFoundFault", "NotFound")); }
// A vim fault in its own detail element, as hosts send the faults the
// operation does not declare.
CannedReply FaultInItsOwnElement(const std::string& type) { return FaultReply(FaultDetail(type + "Fault", type)); }
CannedReply InvalidLogin() { return FaultReply(FaultDetail("InvalidLoginFault", "InvalidLogin")); }
// Carries a reference to the blocking task, so that there is something to wait for before the call
// is repeated.
CannedReply TaskInProgress() {
  return FaultReply(FaultDetail("TaskInProgressFault", "TaskInProgress", "<task type=\"Task\">task-9</task>"));
}
CannedReply Found() { return PropertiesReply("Folder", "ha-folder-root", Property("name", "xsd:string", "root")); }

// One RetrieveProperties through the wrapper.
Common::Error CallOnce(VirtualWareRaw::VixSupp& session, std::shared_ptr<VirtualWareRaw::SoapFaultControl> control) {
  // Only the target object is filled in: the server answers by operation name from its script, so
  // the request needs no filter.
  ns1__RetrievePropertiesRequestType request;
  request._USCOREthis = session.GetServiceContent().propertyCollector;
  _ns1__RetrievePropertiesResponse response;
  // The outcome comes back as a value instead of an exception, and success is an error with code
  // 0. The control is handed over, so each call needs a new one.
  return session.Call(&VimBindingProxy::RetrieveProperties, &request, response, std::move(control));
}

TEST(FaultControlTest, BudgetsDecideRepeatsLogInsAndPauses) {
  const struct {
    const char* name;
    // Repeats allowed after the first try, and log-ins allowed after an expired session. With 5
    // re-attempts and a fault that stays, there are 1 + 5 = 6 calls and 5 pauses, and the seventh
    // reply is never fetched.
    int reattempts, reconnects;
    std::vector<CannedReply> replies;
    // A Login in this list is a renewed one. Waiting for a blocking task polls it with
    // RetrieveProperties too, so that case shows three equal calls: the refused one, the poll and
    // the repeat.
    std::vector<std::string> calls;
    // Milliseconds asked of the clock. A repeat after a new log-in or after a finished task adds
    // no entry; a repeat paid from the re-attempts adds 3000.
    std::vector<std::uint32_t> sleeps;
    std::uint32_t code;  // 0: success
  } cases[] = {
      {"expired session: one log-in, one repeat", 0, 1, {NotAuthenticated(), Found()},
       {kRP, "Login", kRP}, {}, 0},
      {"second NotAuthenticated is returned", 0, 1, {NotAuthenticated(), NotAuthenticated()},
       {kRP, "Login", kRP}, {}, VirtualWareRaw::kVimFaultCode},
      {"other vim fault without re-attempts: at once", 0, 1, {NotFound()}, {kRP}, {}, VirtualWareRaw::kVimFaultCode},
      {"same fault every time: six tries, five pauses", 5, 1,
       {NotFound(), NotFound(), NotFound(), NotFound(), NotFound(), NotFound(), Found()},
       {kRP, kRP, kRP, kRP, kRP, kRP}, {3000, 3000, 3000, 3000, 3000}, VirtualWareRaw::kVimFaultCode},
      {"a fault that clears is repeated", 5, 1, {NotFound(), Found()}, {kRP, kRP}, {3000}, 0},
      {"no vim fault: never repeated", 5, 1, {FaultReply("")}, {kRP}, {}, VirtualWareRaw::kSoapErrorCode},
      {"authentication faults never spend re-attempts", 5, 1,
       {NotAuthenticated(), NotAuthenticated(), Found()}, {kRP, "Login", kRP}, {}, VirtualWareRaw::kVimFaultCode},
      {"a refused log-in is not repeated", 5, 1, {InvalidLogin(), Found()}, {kRP}, {}, VirtualWareRaw::kVimFaultCode},
      {"a refused guest log-in is not repeated", 5, 1, {FaultInItsOwnElement("InvalidGuestLogin"), Found()},
       {kRP}, {}, VirtualWareRaw::kVimFaultCode},
      {"a guest's challenge is not repeated", 5, 1,
       {FaultInItsOwnElement("GuestAuthenticationChallenge"), Found()}, {kRP}, {}, VirtualWareRaw::kVimFaultCode},
      {"other guest faults keep their budget", 5, 1, {FaultInItsOwnElement("GuestOperationsUnavailable"), Found()},
       {kRP, kRP}, {3000}, 0},
      {"blocking task: waited for, then repeated", 1, 1,
       {TaskInProgress(), TaskPoll("success"), Found()}, {kRP, kRP, kRP}, {}, 0},
  };
  for (const auto& c : cases) {
    // Server, clock and session are new for each case, so no leftover reply or recorded pause
    // reaches the next one.
    SoapStandIn server(SessionReplies());
    auto clock = std::make_shared<RecordingWaitClock>();
    auto session = OpenSession(server, clock);
    server.Queue(kRP, c.replies);
    const Common::Error error = CallOnce(*session, CreateSoapFaultControl(c.reattempts, c.reconnects));
    EXPECT_EQ(error.GetCode(), c.code) << c.name << ": " << error.GetFullTextUtf8();
    EXPECT_EQ(CallsAfterLogIn(server), c.calls) << c.name;
    EXPECT_EQ(clock->sleeps, c.sleeps) << c.name;
  }
}

TEST(FaultControlTest, ACanceledPauseEndsTheRepeats) {
  SoapStandIn server(SessionReplies());
  auto clock = std::make_shared<RecordingWaitClock>();
  auto session = OpenSession(server, clock);
  // A success is waiting and five re-attempts are left, so only the canceled pause can keep the
  // second call from being made.
  server.Queue(kRP, {NotFound(), Found()});
  clock->Cancel();
  // The caller gets the fault that led to the pause, not a separate error for the cancellation.
  EXPECT_TRUE(VirtualWareRaw::IsFaultNamed(CallOnce(*session, CreateSoapFaultControl(5, 1)), "NotFound"));
  EXPECT_EQ(CallsAfterLogIn(server), std::vector<std::string>{kRP});
}

// The callback is a plain function without state of its own, so the texts it receives are kept
// here.
std::vector<std::wstring> g_traced;
// The view is copied into a string because the text need not live longer than the callback.
void RecordTrace(int, std::uint32_t, std::uint32_t, std::wstring_view text) { g_traced.emplace_back(text); }

TEST(FaultControlTest, TracesTheCountersBeforeTheDecision) {
  SoapStandIn server(SessionReplies());
  auto session = OpenSession(server, std::make_shared<RecordingWaitClock>());
  server.Queue(kRP, {NotFound()});
  // Emptied after the session is open and just before the callback is set, so that only the call
  // under test is recorded.
  g_traced.clear();
  const auto previous = Common::SetTraceEventCallback(&RecordTrace);
  CallOnce(*session, CreateSoapFaultControl(0, 1));
  // Put back before the first assertion: a failing ASSERT leaves the test at once, and the
  // callback would stay set for later tests.
  Common::SetTraceEventCallback(previous);
  ASSERT_EQ(g_traced.size(), 1u);
  // The text shows the budgets as they stood when the fault arrived, before anything was taken
  // from them.
  EXPECT_EQ(g_traced[0], L"Taking decision on error '" + std::to_wstring(VirtualWareRaw::kVimFaultCode) +
                             L"' with reattempts available '0' and reconnects available '1'");
}

// Quiesce faults come as a task's fault.
TEST(FaultControlTest, SnapshotQuiesceFaultsByName) {
  soap context;
  soap_init(&context);
  // The filesystem and application faults derive from SnapshotFault, but the base type itself does
  // not count.
  const std::pair<ns1__MethodFault*, bool> cases[] = {
      {soap_new_ns1__FilesystemQuiesceFault(&context), true},
      {soap_new_ns1__ApplicationQuiesceFault(&context), true},
      {soap_new_ns1__GenericVmConfigFault(&context), true},
      {soap_new_ns1__SnapshotFault(&context), false},
  };
  for (const auto& [fault, quiesce] : cases) {
    // The wrapper only points to the fault, which belongs to the gSOAP context. The context must
    // therefore stay alive until the loop is done.
    ns1__LocalizedMethodFault task;
    task.fault = fault;
    const Common::Error error = VirtualWareRaw::MakeMethodFaultError(COMMON_ERROR_LOCATION, &task);
    EXPECT_EQ(VirtualWareRaw::IsSnapshotQuiesceFault(error), quiesce) << error.GetFullTextUtf8();
  }
  // The order matters: first the C++ objects, then the remaining data, then the context itself.
  soap_destroy(&context);
  soap_end(&context);
  soap_done(&context);
  // Neither an unset error nor a fault without detail may pass for a quiesce fault.
  EXPECT_FALSE(VirtualWareRaw::IsSnapshotQuiesceFault({}));
  SoapStandIn server(SessionReplies());
  auto session = OpenSession(server, std::make_shared<RecordingWaitClock>());
  server.Queue(kRP, {FaultReply("")});
  EXPECT_FALSE(VirtualWareRaw::IsSnapshotQuiesceFault(CallOnce(*session, CreateSoapFaultControl(0, 0))));
}

// A refused call carries the fault's own detail element, which the binding
// leaves unconverted: the test must still see the quiesce faults in it.
TEST(FaultControlTest, SnapshotQuiesceFaultsOfARefusedCall) {
  const std::pair<const char*, bool> cases[] = {
      {"FilesystemQuiesceFault", true},
      {"ApplicationQuiesceFault", true},
      {"GenericVmConfigFault", true},
      {"SnapshotFault", false},
      {"NotFound", false},
  };
  for (const auto& [fault, quiesce] : cases) {
    SoapStandIn server(SessionReplies());
    auto session = OpenSession(server, std::make_shared<RecordingWaitClock>());
    server.Queue(kRP, {FaultReply(FaultDetail(std::string(fault) + "Fault", fault))});
    // With both budgets at zero the first fault is returned at once.
    const Common::Error error = CallOnce(*session, CreateSoapFaultControl(0, 0));
    // An unset error would also answer false below, so the cases that expect false need proof that
    // the call really failed.
    ASSERT_TRUE(error.IsSet()) << fault;
    EXPECT_EQ(VirtualWareRaw::IsSnapshotQuiesceFault(error), quiesce) << fault << ": " << error.GetFullTextUtf8();
  }
}

}  // namespace
}  // namespace VsphereTest
