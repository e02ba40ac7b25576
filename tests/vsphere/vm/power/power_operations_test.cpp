// Power and inventory moves of one machine against the stand-in: what each
// request names, which of them wait for a task, and the errors of refused
// calls and failed tasks.

#include <gtest/gtest.h>

#include <functional>

#include "support/error_code.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/stand_in_session.h"
#include "vsphere/vm/power/inventory_moves.h"
#include "vsphere/vm/power/power_operations.h"

namespace VsphereTest {
namespace {

using TestSupport::ErrorOf;
using VirtualWareRaw::VMOperationTarget;

// Runs the power and move operations through a session against canned replies keyed by method
// name, then compares the recorded calls and request bodies with the expected ones. A reply queued
// for a method is used before its default one, so a test scripts just the faults or reads it needs
// and the defaults answer the rest. RetrieveProperties both polls a task and reads properties, so
// in a call list it marks either a wait or a read of the vApp check.
const std::string kPowerRetrieve = "RetrieveProperties";

// The answer that starts a task: the id task-1 is what the caller polls next. The method name
// forms both tags, so PowerOnVM_Task gives PowerOnVM_TaskResponse.
CannedReply PowerTaskStarted(const std::string& method) {
  return {200, "<" + method + "Response xmlns=\"urn:vim25\"><returnval type=\"Task\">task-1</returnval></" + method +
                   "Response>"};
}
// Answers a method that returns nothing; without a task id the caller has nothing to poll.
CannedReply PowerEmptyAnswer(const std::string& method) {
  return {200, "<" + method + "Response xmlns=\"urn:vim25\"/>"};
}
// The detail element is InvalidStateFault while the type inside is the derived InvalidPowerState,
// which the tests look up by its base name InvalidState.
CannedReply InvalidPowerStateFault() {
  return FaultReply(FaultDetail("InvalidStateFault", "InvalidPowerState"));
}
CannedReply FailedPowerTask() {
  return TaskPoll("error", -1,
                  Property("info.error", "LocalizedMethodFault",
                           "<fault xsi:type=\"InvalidPowerState\"/><localizedMessage>already on</localizedMessage>"));
}
// The machine's "resourcePool" as a property read answers it.
CannedReply PoolOfMachine(const std::string& poolType, const std::string& poolId) {
  return PropertiesReply("VirtualMachine", "vm-7",
                         "<propSet><name>resourcePool</name><val xsi:type=\"ManagedObjectReference\" type=\"" +
                             poolType + "\">" + poolId + "</val></propSet>");
}
// The pool's parent chain as the vApp check retrieves it.
CannedReply MachinePoolChain(const std::vector<std::pair<std::string, std::string>>& chain) {
  // Each entry becomes an object with just a type and an id, in the given order, so the vApp check
  // has nothing but the types to go by.
  std::string objects;
  for (const auto& [type, id] : chain) objects += "<returnval><obj type=\"" + type + "\">" + id + "</obj></returnval>";
  return {200, "<RetrievePropertiesResponse xmlns=\"urn:vim25\">" + objects + "</RetrievePropertiesResponse>"};
}
bool PowerRequestHas(const std::string& request, const std::string& part) { return request.find(part) != std::string::npos; }

class PowerOperationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Opening the session already sends calls to the server; the tests leave them out through
    // CallsAfterLogIn.
    target_.session = OpenSession(server_, clock_);
    target_.machineId = "vm-7";
    target_.machineName = [this] {
      ++nameReads_;
      return std::wstring(L"web01");
    };
  }

  // Default answers, used when nothing is queued for the method. A poll succeeds by default, so a
  // started task ends at once. The server and clock are declared before target_ and so outlive it.
  SoapStandIn server_{SessionReplies({
      {"PowerOnVM_Task", PowerTaskStarted("PowerOnVM_Task")},
      {"PowerOffVM_Task", PowerTaskStarted("PowerOffVM_Task")},
      {"ShutdownGuest", PowerEmptyAnswer("ShutdownGuest")},
      {"MoveIntoFolder_Task", PowerTaskStarted("MoveIntoFolder_Task")},
      {"MoveIntoResourcePool", PowerEmptyAnswer("MoveIntoResourcePool")},
      {kPowerRetrieve, TaskPoll("success")},
  })};
  std::shared_ptr<RecordingWaitClock> clock_ = std::make_shared<RecordingWaitClock>();
  VMOperationTarget target_;
  int nameReads_ = 0;
};

struct PowerCase {
  const char* name;
  std::string method;
  std::function<void(const VMOperationTarget&)> run;
  // True when the method starts a task, which adds one poll to the expected calls and a
  // failed-task round to the error test.
  bool waits;
  std::uint32_t refusedCode;
  std::wstring refusedText;
};

std::vector<PowerCase> PowerCases() {
  return {
      {"power on", "PowerOnVM_Task", VirtualWareRaw::PowerOnVM, true, VirtualWareRaw::kPowerOnErrorCode,
       L"Failed to power on virtual machine 'web01'."},
      {"power off", "PowerOffVM_Task", VirtualWareRaw::PowerOffVM, true, VirtualWareRaw::kPowerOffErrorCode,
       L"Failed to power off virtual machine 'web01'."},
      {"guest shutdown", "ShutdownGuest", VirtualWareRaw::ShutdownVMGuest, false,
       VirtualWareRaw::kShutdownGuestErrorCode, L"Failed to shut down the guest system of virtual machine 'web01'."},
  };
}

TEST_F(PowerOperationsTest, EachRequestNamesTheMachineAndOnlyTasksAreAwaited) {
  for (const PowerCase& c : PowerCases()) {
    // The server's record grows over all cases, so only the calls after this mark belong to the
    // current one.
    const std::size_t before = CallsAfterLogIn(server_).size();
    c.run(target_);
    const std::vector<std::string> calls = CallsAfterLogIn(server_);
    std::vector<std::string> expected{c.method};
    if (c.waits) expected.push_back(kPowerRetrieve);
    EXPECT_EQ(std::vector<std::string>(calls.begin() + static_cast<std::ptrdiff_t>(before), calls.end()), expected)
        << c.name;
    EXPECT_TRUE(PowerRequestHas(server_.RequestsOf(c.method).back(), "type=\"VirtualMachine\">vm-7</ns1:_this>")) << c.name;
  }
  // Power on asks for no particular host, and no error text was needed.
  EXPECT_FALSE(PowerRequestHas(server_.RequestsOf("PowerOnVM_Task").back(), "<ns1:host"));
  // The name source is read for an error text, not for a request, so successful runs leave the
  // count at zero.
  EXPECT_EQ(nameReads_, 0);
}

TEST_F(PowerOperationsTest, ARefusedCallNamesTheMachineAndAFailedTaskRaisesItsOwnError) {
  for (const PowerCase& c : PowerCases()) {
    // One fault is queued: it answers this run, and the next run gets the default answer again.
    server_.Queue(c.method, {InvalidPowerStateFault()});
    const Common::Error refused = ErrorOf([&] { c.run(target_); });
    EXPECT_EQ(refused.GetCode(), c.refusedCode) << c.name;
    EXPECT_EQ(refused.GetText(), c.refusedText) << c.name;
    EXPECT_TRUE(VirtualWareRaw::IsFaultNamed(refused, "InvalidState")) << c.name;
    // Refused once, not repeated.
    EXPECT_EQ(server_.RequestsOf(c.method).size(), 1u) << c.name;
    if (!c.waits) continue;
    server_.Queue(kPowerRetrieve, {FailedPowerTask()});
    const Common::Error failed = ErrorOf([&] { c.run(target_); });
    // The error of a failed task has the general fault code; the operation's own code is for
    // refused calls.
    EXPECT_EQ(failed.GetCode(), VirtualWareRaw::kVimFaultCode) << c.name;
    EXPECT_TRUE(VirtualWareRaw::IsFaultNamed(failed, "InvalidState")) << c.name;
    EXPECT_EQ(server_.RequestsOf(c.method).size(), 2u) << c.name << ": a failed task is not retried";
  }
}

TEST_F(PowerOperationsTest, MoveIntoResourcePoolListsTheMachineAndDoesNotWait) {
  VirtualWareRaw::MoveVMToResourcePool(target_, "resgroup-12");
  VirtualWareRaw::MoveVMToResourcePool(target_, "resgroup-13");
  // Two calls with no RetrieveProperties between or after them show that the move returns without
  // polling.
  EXPECT_EQ(CallsAfterLogIn(server_), (std::vector<std::string>{"MoveIntoResourcePool", "MoveIntoResourcePool"}));
  const std::string request = server_.RequestsOf("MoveIntoResourcePool").front();
  EXPECT_TRUE(PowerRequestHas(request, "type=\"ResourcePool\">resgroup-12</ns1:_this>")) << request;
  EXPECT_TRUE(PowerRequestHas(request, "type=\"VirtualMachine\">vm-7</ns1:list>")) << request;

  server_.Queue("MoveIntoResourcePool", {FaultReply(FaultDetail("InvalidStateFault", "InvalidState"))});
  const Common::Error error = ErrorOf([&] { VirtualWareRaw::MoveVMToResourcePool(target_, "resgroup-12"); });
  EXPECT_EQ(error.GetCode(), VirtualWareRaw::kMoveToResourcePoolErrorCode);
  EXPECT_TRUE(VirtualWareRaw::IsFaultNamed(error, "InvalidState"));
  EXPECT_FALSE(error.GetText().empty());
}

TEST_F(PowerOperationsTest, MoveIntoFolderSkipsMachinesOfAVAppAndWaitsForTheMove) {
  // The machine's pool reference is answered as a ResourcePool in each case, so the second case
  // shows that the type in the chain decides, not the type in the reference.
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> chain;
    bool moved;
  } cases[] = {
      {"pool inside a vApp", {{"ResourcePool", "resgroup-5"}, {"VirtualApp", "resgroup-v1"}}, false},
      {"the pool is a vApp", {{"VirtualApp", "resgroup-5"}}, false},
      {"plain pool", {{"ResourcePool", "resgroup-5"}}, true},
  };
  for (const auto& c : cases) {
    const std::size_t before = CallsAfterLogIn(server_).size();
    // Used in order: the first read finds the machine's pool, the second its parents. The poll
    // after a move falls through to the default success.
    server_.Queue(kPowerRetrieve, {PoolOfMachine("ResourcePool", "resgroup-5"), MachinePoolChain(c.chain)});
    VirtualWareRaw::MoveVMToFolder(target_, "group-v9");
    const std::vector<std::string> all = CallsAfterLogIn(server_);
    const std::vector<std::string> calls(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    // A skipped move ends after the two reads; a plain pool adds the move and one poll, four calls
    // in all.
    std::vector<std::string> expected{kPowerRetrieve, kPowerRetrieve};
    if (c.moved) expected.insert(expected.end(), {"MoveIntoFolder_Task", kPowerRetrieve});
    EXPECT_EQ(calls, expected) << c.name;
  }
  const std::string request = server_.RequestsOf("MoveIntoFolder_Task").back();
  EXPECT_TRUE(PowerRequestHas(request, "type=\"Folder\">group-v9</ns1:_this>")) << request;
  EXPECT_TRUE(PowerRequestHas(request, "type=\"VirtualMachine\">vm-7</ns1:list>")) << request;

  // The loop has used up its queued reads. The chain must again be free of a vApp, or the move
  // would not be sent and the fault not met.
  server_.Queue(kPowerRetrieve, {PoolOfMachine("ResourcePool", "resgroup-5"), MachinePoolChain({{"ResourcePool", "resgroup-5"}})});
  server_.Queue("MoveIntoFolder_Task", {FaultReply(FaultDetail("InvalidFolderFault", "InvalidFolder"))});
  const Common::Error error = ErrorOf([&] { VirtualWareRaw::MoveVMToFolder(target_, "group-v9"); });
  EXPECT_EQ(error.GetCode(), VirtualWareRaw::kPropertyErrorCode);
  EXPECT_TRUE(VirtualWareRaw::IsFaultNamed(error, "InvalidFolder"));
  // Even the refused folder move builds its error without reading the machine name, unlike the
  // refused power calls.
  EXPECT_EQ(nameReads_, 0);
}

}  // namespace
}  // namespace VsphereTest
