// Faults of a vim25 exchange, read from a stand-in server, and task faults
// built in memory, become errors of module 0x0053.

#include <gtest/gtest.h>

#include "soapH.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/connection/vix_supp.h"
#include "vsphere/soap_stand_in.h"

namespace VsphereTest {
namespace {

using VirtualWareRaw::IsFaultNamed;
using VirtualWareRaw::IsFaultTypeId;

std::string Narrow(const Common::Error& e, const char* name) {
  const char* value = e.GetNode()->type->GetTextParamA(e.GetNode(), name);
  return value ? value : "";
}
// A missing parameter and an empty one both read as an empty string here. Where the difference
// matters, the test compares the list of parameter names.
std::wstring WideParam(const Common::Error& e, const char* name) {
  const wchar_t* value = e.GetNode()->type->GetTextParamW(e.GetNode(), name);
  return value ? value : L"";
}
std::uint64_t Number(const Common::Error& e, const char* name) {
  return e.GetNode()->type->GetNumberParam(e.GetNode(), name);
}

// The error of a Login that the stand-in answers with this fault.
Common::Error LoginFault(const CannedReply& reply) {
  // Two replies are enough, because the refused Login ends the creation of the session.
  SoapStandIn server({{"RetrieveServiceContent", ServiceContentReply()}, {"Login", reply}});
  try {
    VirtualWareRaw::CreateVixSupp(server.Host(), "root", "pw", 0, false);
  } catch (const Common::Error& error) {
    // The outer code is the same for every refused log-in; what tells the faults apart lies in the
    // cause, which is returned.
    EXPECT_EQ(error.GetCode(), VirtualWareRaw::kInvalidLoginErrorCode);
    return error.GetCause();
  }
  // After an unexpected success the returned error is unset, so a caller's check of the code fails
  // before it touches the node.
  ADD_FAILURE() << "Login succeeded";
  return {};
}

TEST(FaultMappingTest, DetailElementsBecomeConvertedFaultsWithTheirParameters) {
  const struct {
    std::string detail;
    // The expected name follows the detail element, not the type inside it: FileAlreadyExists sent
    // in a FileFaultFault element becomes FileFault.
    std::string fault;
    // All parameter names in their exact order. An object reference is split in two, so
    // DuplicateName lists objectID and objectType.
    std::string names;
    // Ids and type names, read as narrow text. A DuplicateName sent without its object still has
    // both parameters, and they read as empty.
    std::vector<std::pair<const char*, std::string>> narrow;
    // Names and paths, converted from the UTF-8 of the reply: the bytes c3 a9 arrive as the single
    // character U+00E9.
    std::vector<std::pair<const char*, std::wstring>> wide;
  } cases[] = {
      {FaultDetail("InvalidLoginFault", "InvalidLogin"), "InvalidLogin", "fault,$module", {}, {}},
      {FaultDetail("DuplicateNameFault", "DuplicateName", "<name>vm \xc3\xa9</name><object type=\"VirtualMachine\">vm-7</object>"),
       "DuplicateName", "fault,name,objectID,objectType,$module",
       {{"objectID", "vm-7"}, {"objectType", "VirtualMachine"}}, {{"name", L"vm \u00e9"}}},
      {FaultDetail("DuplicateNameFault", "DuplicateName", "<name>x</name>"), "DuplicateName",
       "fault,name,objectID,objectType,$module", {{"objectID", ""}, {"objectType", ""}}, {}},
      // A derived type in a base element keeps the element's kind.
      {FaultDetail("FileFaultFault", "FileAlreadyExists", "<file>[ds] a.vmdk</file>"), "FileFault", "fault,file,$module",
       {}, {{"file", L"[ds] a.vmdk"}}},
      {FaultDetail("TaskInProgressFault", "TaskInProgress", "<task type=\"Task\">task-12</task>"), "TaskInProgress",
       "fault,taskID,taskType,$module", {{"taskID", "task-12"}, {"taskType", "Task"}}, {}},
      {FaultDetail("InvalidDatastoreFault", "InvalidDatastore", "<datastore type=\"Datastore\">ds-1</datastore><name>d</name>"),
       "InvalidDatastore", "fault,datastoreID,datastoreType,name,$module",
       {{"datastoreID", "ds-1"}, {"datastoreType", "Datastore"}}, {{"name", L"d"}}},
      {FaultDetail("OutOfBoundsFault", "OutOfBounds", "<argumentName>index</argumentName>"), "OutOfBounds",
       "fault,argumentName,$module", {}, {{"argumentName", L"index"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    const Common::Error error = LoginFault(FaultReply(c.detail));
    // The reads below use parameters of this kind of error, so a different code has to end the
    // test here.
    ASSERT_EQ(error.GetCode(), VirtualWareRaw::kVimFaultCode) << error.GetFullTextUtf8();
    EXPECT_EQ(Narrow(error, "fault"), c.fault);
    // Compares the joined list, so an additional, absent or reordered parameter fails as well.
    EXPECT_STREQ(error.GetNode()->type->GetParamNames(error.GetNode()), c.names.c_str());
    for (const auto& [name, value] : c.narrow) EXPECT_EQ(Narrow(error, name), value) << name;
    for (const auto& [name, value] : c.wide) EXPECT_EQ(WideParam(error, name), value) << name;
    EXPECT_NE(error.GetText().find(L"stand-in fault"), std::wstring::npos);
    EXPECT_TRUE(IsFaultNamed(error, c.fault));
  }
}

TEST(FaultMappingTest, OpenPartFaultsKeepTheirTypeId) {
  // These faults keep no name or other fields, just the number of the gSOAP type found in the open
  // part of the detail. RequestCanceled is a declared element, so nothing lands in the open part
  // and the number is 0.
  const struct {
    std::string detail;
    std::uint64_t typeId;
  } cases[] = {
      {FaultDetail("NotAuthenticatedFault", "NotAuthenticated"), SOAP_TYPE_ns1__NotAuthenticated},
      // A declared element without a kind of its own: the open part is empty.
      {FaultDetail("RequestCanceledFault", "RequestCanceled"), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.detail);
    const Common::Error error = LoginFault(FaultReply(c.detail));
    ASSERT_EQ(error.GetCode(), VirtualWareRaw::kVimFaultCode) << error.GetFullTextUtf8();
    EXPECT_STREQ(error.GetNode()->type->GetParamNames(error.GetNode()), "faultTypeId,$module");
    EXPECT_EQ(Number(error, "faultTypeId"), c.typeId);
    EXPECT_TRUE(IsFaultNamed(error, ""));
  }
  const Common::Error expired = LoginFault(FaultReply(FaultDetail("NotAuthenticatedFault", "NotAuthenticated")));
  // An expired session has to be recognized by its type id: the name was not kept, so the test by
  // name does not find it.
  EXPECT_TRUE(IsFaultTypeId(expired, SOAP_TYPE_ns1__NotAuthenticated));
  EXPECT_FALSE(IsFaultNamed(expired, "NotAuthenticated"));
}

TEST(FaultMappingTest, FaultWithoutDetailIsSoapErrorWithTheContextCode) {
  const Common::Error error = LoginFault(FaultReply(""));
  ASSERT_EQ(error.GetCode(), VirtualWareRaw::kSoapErrorCode) << error.GetFullTextUtf8();
  // Without a vim fault to convert, the error parameter holds gSOAP's own status, here SOAP_FAULT.
  EXPECT_EQ(Number(error, "error"), static_cast<std::uint64_t>(SOAP_FAULT));
  EXPECT_TRUE(VirtualWareRaw::IsSoapErrorCode(error, SOAP_FAULT));
  EXPECT_FALSE(IsFaultNamed(error, ""));
}

TEST(FaultMappingTest, ChainTestsFindANodeBehindTheHead) {
  // The head is an unrelated error and the fault hangs below it as the cause. A test that looked
  // only at the head would miss it.
  Common::Error head(COMMON_ERROR_LOCATION, 0x530040, L"outer");
  head.SetCause(LoginFault(FaultReply(FaultDetail("InvalidLoginFault", "InvalidLogin"))));
  EXPECT_TRUE(IsFaultNamed(head, "InvalidLogin"));
  EXPECT_FALSE(IsFaultNamed(head, "NotFound"));
  EXPECT_FALSE(IsFaultNamed(Common::Error(), ""));
}

// Task faults built in memory, as a task's info carries them.
class MethodFaultTest : public ::testing::Test {
 protected:
  ns1__LocalizableMessage* Message(const char* text) {
    auto* message = soap_new_ns1__LocalizableMessage(&soap_);
    // The text is an optional member held by pointer, so it needs its own allocation from the same
    // context.
    message->message = soap_new_std__string(&soap_);
    *message->message = text;
    return message;
  }
  ns1__LocalizedMethodFault* Localized(ns1__MethodFault* fault, const char* localized) {
    auto* wrapper = soap_new_ns1__LocalizedMethodFault(&soap_);
    wrapper->fault = fault;
    // A null argument leaves the wrapper without a localized message, which the mapping treats
    // differently from one that is present.
    if (localized != nullptr) {
      wrapper->localizedMessage = soap_new_std__string(&soap_);
      *wrapper->localizedMessage = localized;
    }
    return wrapper;
  }
  std::vector<std::pair<std::string, std::wstring>> ChainOf(const Common::Error& error) {
    std::vector<std::pair<std::string, std::wstring>> nodes;
    // Walks from the head down through the causes until it meets an unset error, keeping the fault
    // name and text of each node in that order.
    for (Common::Error node = error; node.IsSet(); node = node.GetCause()) nodes.emplace_back(Narrow(node, "fault"), node.GetText());
    return nodes;
  }
  ~MethodFaultTest() override {
    // Releases the C++ objects first, then the remaining data and the context, while the context
    // member still exists.
    soap_destroy(&soap_);
    soap_end(&soap_);
    soap_done(&soap_);
  }

  struct soap soap_ = [] { struct soap s; soap_init(&s); return s; }();
};

TEST_F(MethodFaultTest, ChainsReadFromTheLocalizedMessageDown) {
  auto* noPermission = soap_new_ns1__NoPermission(&soap_);
  // Two messages of its own are what give this fault a separate node: they become its text, each
  // followed by a line break.
  noPermission->faultMessage = {Message("a"), Message("b")};
  auto* notAuthenticated = soap_new_ns1__NotAuthenticated(&soap_);
  auto* withCause = soap_new_ns1__FileAlreadyExists(&soap_);
  // The cause is a wrapped fault too, with its own localized message, and becomes the next node
  // down.
  withCause->faultCause = Localized(notAuthenticated, "expired");
  using Nodes = std::vector<std::pair<std::string, std::wstring>>;
  // The localized message takes a node of its own only if the fault has messages as well: m then
  // heads the chain and the fault follows with a and b. Otherwise m becomes the text of the
  // fault's node. With neither fault nor message, one MethodFault node with a fixed text remains.
  const struct {
    const char* name;
    ns1__LocalizedMethodFault* fault;
    // Derived types are again reported under their listed base, so FileAlreadyExists gives
    // FileFault. NotAuthenticated does get its name here, unlike in a refused Login, where only
    // the type id is kept.
    Nodes expected;
  } cases[] = {
      {"messages and a localized message", Localized(noPermission, "m"), {{"MethodFault", L"m"}, {"NoPermission", L"a\nb\n"}}},
      {"localized message only", Localized(soap_new_ns1__NoPermission(&soap_), "m"), {{"NoPermission", L"m"}}},
      {"nothing at all", Localized(nullptr, nullptr), {{"MethodFault", L"Method has failed."}}},
      {"derived type and a cause", Localized(withCause, "copy"), {{"FileFault", L"copy"}, {"NotAuthenticated", L"expired"}}},
      {"unlisted type", Localized(soap_new_ns1__MethodFault(&soap_), "x"), {{"MethodFault", L"x"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ChainOf(VirtualWareRaw::MakeMethodFaultError(COMMON_ERROR_LOCATION, c.fault)), c.expected);
  }
}

}  // namespace
}  // namespace VsphereTest
