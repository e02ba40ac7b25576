// The client's machine view against the stand-in server: the filter is made
// once, changes are applied, InvalidCollectorVersion and a new log-in start
// from scratch, other failures keep the last view, and names that are not
// UTF-8 do not break it.

#include <gtest/gtest.h>

#include "core/strings/text_conversion.h"
#include "vsphere/client/vix_client_impl.h"
#include "vsphere/stand_in_session.h"

namespace VsphereTest {
namespace {

const std::string kWait = "WaitForUpdatesEx";

// Hands out the same session at each request, so a new log-in that a test makes on that session is
// seen by the client too.
class SessionProvider : public VirtualWareRaw::VixSuppProvider {
 public:
  explicit SessionProvider(std::shared_ptr<VirtualWareRaw::VixSupp> session) : session_(std::move(session)) {}
  std::shared_ptr<VirtualWareRaw::VixSupp> GetSupp() override { return session_; }

 private:
  std::shared_ptr<VirtualWareRaw::VixSupp> session_;
};

// One update with one filter set. The version is what the client would send with its next wait,
// and the filter "f" is the one the CreateFilter reply names.
CannedReply Updates(const std::string& version, const std::string& objects) {
  return {200, "<WaitForUpdatesExResponse xmlns=\"urn:vim25\"><returnval><version>" + version +
                   "</version><filterSet><filter type=\"PropertyFilter\">f</filter>" + objects +
                   "</filterSet></returnval></WaitForUpdatesExResponse>"};
}

// A connected machine (or another object) with its name.
std::string Object(const std::string& kind, const std::string& type, const std::string& id, const std::string& name) {
  // The kind tells what happens to the object: "enter" adds it to the view and "modify" changes
  // one already there. Both carry the full pair of properties as assignments.
  return "<objectSet><kind>" + kind + "</kind><obj type=\"" + type + "\">" + id +
         "</obj><changeSet><name>name</name><op>assign</op><val xsi:type=\"xsd:string\">" + name +
         "</val></changeSet><changeSet><name>summary.runtime.connectionState</name><op>assign</op>"
         "<val xsi:type=\"VirtualMachineConnectionState\">connected</val></changeSet></objectSet>";
}

// Takes the machines only; folders in the view do not show up here.
std::vector<std::string> NamesOf(const VirtualWareRaw::MachinesView& view) {
  std::vector<std::string> names;
  for (const auto& machine : view.machines) names.push_back(Common::WideToNarrow(machine.name));
  return names;
}

class MachinesViewHolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = OpenSession(server_, std::make_shared<RecordingWaitClock>());
    client_ = std::make_unique<VirtualWareRaw::VixClientImpl>(std::make_shared<SessionProvider>(session_), "ha-host");
  }
  // Each call refreshes the client's view and copies it out. It uses up one queued reply, or two
  // when the first one makes the client start again.
  VirtualWareRaw::MachinesView View() {
    VirtualWareRaw::MachinesView view;
    client_->GetMachinesView(view, 1);
    return view;
  }
  std::size_t Count(const std::string& method) const {
    const auto calls = server_.Calls();
    return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), method));
  }

  // Once the queue is empty, a wait gets a response without a returnval, which means that nothing
  // has changed.
  SoapStandIn server_{SessionReplies(
      {{"CreateFilter", {200, "<CreateFilterResponse xmlns=\"urn:vim25\"><returnval type=\"PropertyFilter\">f"
                              "</returnval></CreateFilterResponse>"}},
       {kWait, {200, "<WaitForUpdatesExResponse xmlns=\"urn:vim25\"/>"}}})};
  std::shared_ptr<VirtualWareRaw::VixSupp> session_;
  std::unique_ptr<VirtualWareRaw::VixClientImpl> client_;
};

TEST_F(MachinesViewHolderTest, ChangesArriveOnOneFilterAndInvalidCollectorVersionStartsAgain) {
  // Four replies serve three views: the third view takes the fault, makes a new filter and then
  // reads the last reply.
  server_.Queue(kWait, {Updates("1", Object("enter", "VirtualMachine", "vm-1", "one")),
                        Updates("2", Object("modify", "VirtualMachine", "vm-1", "first")),
                        FaultReply(FaultDetail("InvalidCollectorVersionFault", "InvalidCollectorVersion")),
                        Updates("1", Object("enter", "VirtualMachine", "vm-2", "two"))});
  EXPECT_EQ(NamesOf(View()), (std::vector<std::string>{"one"}));
  // The change is for the same id, vm-1, so the machine is renamed in place and not listed twice.
  EXPECT_EQ(NamesOf(View()), (std::vector<std::string>{"first"}));
  EXPECT_EQ(Count("CreateFilter"), 1u);
  // From scratch: a new filter, an empty version and an empty view.
  EXPECT_EQ(NamesOf(View()), (std::vector<std::string>{"two"}));
  // The view holds only "two" now. Had the old view been kept, vm-1 would still stand beside vm-2.
  EXPECT_EQ(Count("CreateFilter"), 2u);
  // The old filter had reached version 2; sent with the new filter it would name a state that
  // filter never had.
  EXPECT_EQ(server_.LastRequest().find("version>2<"), std::string::npos);
}

TEST_F(MachinesViewHolderTest, OtherFailuresKeepTheLastViewAndANewLogInStartsAgain) {
  // The second reply, status 0 and no body, is neither a result nor a SOAP fault. It must cost
  // neither the view nor the filter.
  server_.Queue(kWait, {Updates("1", Object("enter", "VirtualMachine", "vm-1", "one")),
                        {0, ""},
                        // Bytes that are not UTF-8 reach the view as the characters of their values.
                        Updates("2", Object("enter", "Folder", "f-1", "bad\xFF")),
                        Updates("1", Object("enter", "VirtualMachine", "vm-9", "caf\xE9"))});
  EXPECT_EQ(NamesOf(View()), (std::vector<std::string>{"one"}));
  // The wait fails here, and the caller still gets the machines of the view before it.
  EXPECT_EQ(NamesOf(View()), (std::vector<std::string>{"one"}));
  const auto afterBadName = View();
  // The new object is a folder, so the machines stay as they were and the folder is looked at on
  // its own.
  EXPECT_EQ(NamesOf(afterBadName), (std::vector<std::string>{"one"}));
  ASSERT_EQ(afterBadName.folders.size(), 1u);
  EXPECT_EQ(afterBadName.folders[0].name, L"bad\u00FF");
  // Neither the failed call nor the odd name made the client start over.
  EXPECT_EQ(Count("CreateFilter"), 1u);

  // A property filter belongs to the session that made it, so after a new log-in the client needs
  // another one. The view starts empty with it: vm-1 is gone and only vm-9 is left.
  session_->Relogon();
  const auto fresh = View();
  EXPECT_EQ(Count("CreateFilter"), 2u);
  ASSERT_EQ(fresh.machines.size(), 1u);
  EXPECT_EQ(fresh.machines[0].name, L"caf\u00E9");
}

}  // namespace
}  // namespace VsphereTest
