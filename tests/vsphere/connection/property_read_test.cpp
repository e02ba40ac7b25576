// Single-property reads against the stand-in: values, missing values, the
// re-log-in after an expired session, refusals sent once without a fault
// control's decision, and the memory a purge gives back.

#include <gtest/gtest.h>

#include <functional>
#include <string_view>

#include "core/error/trace.h"

#include "soapH.h"
#include "vsphere/connection/vim_binding.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/connection/vix_task_status.h"
#include "vsphere/stand_in_session.h"

namespace VsphereTest {
namespace {

// Queues canned RetrieveProperties replies on a local SOAP server, reads through a logged-in
// session, and checks the value or the thrown Common::Error next to the calls the server received.
// The fixture gives a test its own server and session, with a recording clock in place of real
// waits. Replies are queued before the read and used up in order, so two replies consumed by one
// read show that it was repeated. DecisionLines listens to the trace meanwhile, which shows
// whether a fault control took part.
const std::string kReadMethod = "RetrieveProperties";

// The fault controls' decision lines traced while it lives.
class DecisionLines {
 public:
  // Record is static and has no object to write to, so the lines sit in a static list that
  // outlasts the instance; clearing it drops what an earlier instance recorded.
  DecisionLines() : previous_(Common::SetTraceEventCallback(&Record)) { Lines().clear(); }
  // Puts back the callback found at construction, so nested instances must end in the reverse
  // order of their start.
  ~DecisionLines() { Common::SetTraceEventCallback(previous_); }
  static std::vector<std::wstring>& Lines() {
    static std::vector<std::wstring> lines;
    return lines;
  }

 private:
  static void Record(int, std::uint32_t, std::uint32_t, std::wstring_view text) {
    if (text.starts_with(L"Taking decision on error")) Lines().emplace_back(text);
  }
  Common::TraceEventCallback previous_;
};

class PropertyReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = OpenSession(server_, std::make_shared<RecordingWaitClock>());
    vm_.__item = "vm-7";
    vm_.type = "VirtualMachine";
  }
  // Gives 0 when the read ends without a Common::Error, also when it returns null; other
  // exceptions pass through.
  std::uint32_t ReadCode(const std::string& path) {
    try {
      session_->GetDynamicProperty(vm_, path);
    } catch (const Common::Error& error) {
      return error.GetCode();
    }
    return 0;
  }

  // Declared before session_, so it is destroyed after it and can still answer while the session
  // closes.
  SoapStandIn server_{SessionReplies()};
  std::unique_ptr<VirtualWareRaw::VixSupp> session_;
  ns1__ManagedObjectReference vm_;
};

// An empty message leaves out the localizedMessage element altogether, so the fault then has a
// type but no text.
std::string Missing(const std::string& path, const std::string& faultType, const std::string& message = "") {
  return "<missingSet><path>" + path + "</path><fault><fault xsi:type=\"" + faultType + "\"/>" +
         (message.empty() ? "" : "<localizedMessage>" + message + "</localizedMessage>") + "</fault></missingSet>";
}

TEST_F(PropertyReadTest, AnExpiredSessionLogsInOnceAndReadsAgain) {
  const DecisionLines decisions;
  // Takes the flag raised by the log-in in SetUp; otherwise the check after the read could not
  // tell a second log-in from the first.
  EXPECT_TRUE(session_->TakeRelogonFlag());
  server_.Queue(kReadMethod, {PropertiesReply("VirtualMachine", "vm-7", Missing("name", "NotAuthenticated")),
                      PropertiesReply("VirtualMachine", "vm-7", Property("name", "xsd:string", "x"))});
  EXPECT_NE(session_->GetDynamicProperty(vm_, "name"), nullptr);
  EXPECT_EQ(CallsAfterLogIn(server_), (std::vector<std::string>{kReadMethod, "Login", kReadMethod}));
  EXPECT_TRUE(session_->TakeRelogonFlag());
  EXPECT_FALSE(session_->TakeRelogonFlag());

  // Both attempts are refused now. The first reply has no text, so "expired" in the cause shows
  // that the error comes from the repeated read.
  server_.Queue(kReadMethod, {PropertiesReply("VirtualMachine", "vm-7", Missing("name", "NotAuthenticated")),
                      PropertiesReply("VirtualMachine", "vm-7", Missing("name", "NotAuthenticated", "expired"))});
  try {
    session_->GetDynamicProperty(vm_, "name");
    ADD_FAILURE() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), VirtualWareRaw::kPropertyErrorCode);
    EXPECT_EQ(error.GetCause().GetCode(), static_cast<std::uint32_t>(SOAP_TYPE_ns1__NotAuthenticated));
    EXPECT_EQ(error.GetCause().GetText(), L"expired");
  }
  EXPECT_EQ(DecisionLines::Lines(), std::vector<std::wstring>{});
}

TEST_F(PropertyReadTest, MissingValuesAndFailures) {
  // Used up one per read: no property gives null, while a refused property, a response without
  // content and a SOAP fault each give kPropertyErrorCode.
  server_.Queue(kReadMethod, {PropertiesReply("VirtualMachine", "vm-7", ""),
                      PropertiesReply("VirtualMachine", "vm-7", Missing("name", "InvalidProperty")),
                      {200, "<RetrievePropertiesResponse xmlns=\"urn:vim25\"/>"}, FaultReply("")});
  EXPECT_EQ(session_->GetDynamicProperty(vm_, "name"), nullptr);
  EXPECT_EQ(ReadCode("name"), VirtualWareRaw::kPropertyErrorCode);
  EXPECT_EQ(ReadCode("name"), VirtualWareRaw::kPropertyErrorCode);
  EXPECT_EQ(ReadCode("name"), VirtualWareRaw::kPropertyErrorCode);
}

// A processor that is never reached: the reads it is given are refused.
class NoTaskInfo : public VirtualWareRaw::TaskInfoProcessor {
 public:
  bool ProcessTaskInfo(const ns1__TaskInfo&) override { return false; }
};

// NotAuthenticated comes here as a SOAP fault of the whole call, not as a missing value inside a
// good reply, and this form does not lead to a new log-in.
TEST_F(PropertyReadTest, ARefusedReadIsSentOnceEvenForAnExpiredSession) {
  const struct {
    const char* name;
    std::function<void()> read;
    std::uint32_t code;
  } cases[] = {
      {"a property", [&] { session_->GetDynamicProperty(vm_, "name"); }, VirtualWareRaw::kPropertyErrorCode},
      {"the disabled methods", [&] { session_->IsMethodDisabled(vm_, "Destroy_Task"); },
       VirtualWareRaw::kPropertyErrorCode},
      {"a task's info",
       [&] {
         NoTaskInfo processor;
         session_->ProcessTaskInfo("task-1", processor);
       },
       VirtualWareRaw::kGeneralErrorCode},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t callsBefore = CallsAfterLogIn(server_).size();
    server_.Queue(kReadMethod, {FaultReply(FaultDetail("NotAuthenticatedFault", "NotAuthenticated"))});
    const DecisionLines decisions;
    try {
      c.read();
      ADD_FAILURE() << "no error";
    } catch (const Common::Error& error) {
      EXPECT_EQ(error.GetCode(), c.code);
      EXPECT_TRUE(VirtualWareRaw::IsFaultTypeId(error.GetCause(), SOAP_TYPE_ns1__NotAuthenticated));
    }
    EXPECT_EQ(CallsAfterLogIn(server_).size(), callsBefore + 1) << "neither repeated nor logged in again";
    EXPECT_EQ(DecisionLines::Lines(), std::vector<std::wstring>{}) << "no fault control decided on it";
  }
}

TEST_F(PropertyReadTest, DisabledMethodsByExactName) {
  // One reply per question. The match is case-sensitive and covers the whole name, so "PowerOnVM"
  // does not match "PowerOnVM_Task"; the fourth reply has no list at all, which counts as not
  // disabled.
  const CannedReply disabled = PropertiesReply(
      "VirtualMachine", "vm-7",
      Property("disabledMethod", "ArrayOfString", "<string>PowerOnVM_Task</string><string>Destroy_Task</string>"));
  server_.Queue(kReadMethod, {disabled, disabled, disabled, PropertiesReply("VirtualMachine", "vm-7", "")});
  EXPECT_TRUE(session_->IsMethodDisabled(vm_, "Destroy_Task"));
  EXPECT_FALSE(session_->IsMethodDisabled(vm_, "destroy_Task"));
  EXPECT_FALSE(session_->IsMethodDisabled(vm_, "PowerOnVM"));
  EXPECT_FALSE(session_->IsMethodDisabled(vm_, "Destroy_Task"));
}

// The objects in the context's managed list.
std::size_t ManagedObjects(VirtualWareRaw::VixSupp& session) {
  std::size_t count = 0;
  for (const soap_clist* node = session.GetBinding().soap->clist; node != nullptr; node = node->next) ++count;
  return count;
}

TEST_F(PropertyReadTest, PurgeGivesBackEveryReplySinceTheServiceContent) {
  server_.Queue(kReadMethod, std::vector<CannedReply>(50, PropertiesReply("VirtualMachine", "vm-7",
                                                                  Property("name", "xsd:string", "x"))));
  // Drops what the log-in left behind, so that base counts just what a purge keeps.
  session_->PurgeMemory();
  const std::size_t base = ManagedObjects(*session_);
  ns1__ServiceContent* content = &session_->GetServiceContent();
  for (int i = 0; i < 50; ++i) {
    ASSERT_NE(session_->GetDynamicProperty(vm_, "name"), nullptr);
    // Shows that the read did allocate managed objects; without this the return to base would
    // prove nothing.
    EXPECT_GT(ManagedObjects(*session_), base);
    session_->PurgeMemory();
    EXPECT_EQ(ManagedObjects(*session_), base);
    EXPECT_EQ(session_->GetBinding().soap->alist, nullptr);
  }
  EXPECT_EQ(&session_->GetServiceContent(), content);
}

}  // namespace
}  // namespace VsphereTest
