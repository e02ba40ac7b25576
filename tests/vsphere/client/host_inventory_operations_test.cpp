// The host client's inventory changes against the stand-in: the requests
// they send, the folder walk, the repeats of a failed deletion, the cluster
// overrides and the errors of refused calls.

#include <gtest/gtest.h>

#include "support/error_code.h"
#include "vsphere/client/vix_client_impl.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/stand_in_session.h"

namespace VsphereTest {
namespace {

using TestSupport::CodeOf;
using VirtualWareRaw::DrsAutomationLevel;
using VirtualWareRaw::DrsOverride;
using VirtualWareRaw::HaOverride;
using VirtualWareRaw::HaRestartPriority;

CannedReply TaskOrObjectReply(const std::string& method, const std::string& type, const std::string& id) {
  return {200, "<" + method + "Response xmlns=\"urn:vim25\"><returnval type=\"" + type + "\">" + id +
                   "</returnval></" + method + "Response>"};
}

// A response without a returnval is the server's way of saying that no child has the name; it is
// not a fault, so the walk goes on to create the folder.
CannedReply NoChildFound() { return {200, "<FindChildResponse xmlns=\"urn:vim25\"/>"}; }

CannedReply InvalidNameFault() { return FaultReply(FaultDetail("InvalidNameFault", "InvalidName", "<name>x</name>")); }

bool InventoryRequestHas(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class HostInventoryOperationsTest : public ::testing::Test {
 protected:
  // The clock is kept as a member because the deletion test reads the recorded pauses from it
  // after the session has used it.
  void SetUp() override {
    clock_ = std::make_shared<RecordingWaitClock>();
    auto provider = std::make_shared<FixedSessionProvider>(OpenSession(server_, clock_));
    client_ = std::make_unique<VirtualWareRaw::VixClientImpl>(provider, "ha-host");
  }

  // With the property reads taken out, tests can compare the exact sequence of the calls that look
  // up or change the inventory.
  std::vector<std::string> Calls() const {
    std::vector<std::string> calls = CallsAfterLogIn(server_);
    std::erase(calls, "RetrieveProperties");  // the host's own reads and task polls
    return calls;
  }

  // Each task started here is task-1, and a property read reports success unless a test queues
  // something else. FindChild, CreateFolder and CreateNasDatastore have no entry, so the tests
  // that reach them queue their replies.
  SoapStandIn server_{SessionReplies({
      {"RetrieveProperties", TaskPoll("success")},
      {"Destroy_Task", TaskOrObjectReply("Destroy_Task", "Task", "task-1")},
      {"MoveDatastoreFile_Task", TaskOrObjectReply("MoveDatastoreFile_Task", "Task", "task-1")},
      {"ReconfigureCluster_Task", TaskOrObjectReply("ReconfigureCluster_Task", "Task", "task-1")},
      {"UnregisterVM", {200, "<UnregisterVMResponse xmlns=\"urn:vim25\"/>"}},
      {"RemoveDatastore", {200, "<RemoveDatastoreResponse xmlns=\"urn:vim25\"/>"}},
  })};
  std::shared_ptr<RecordingWaitClock> clock_;
  std::unique_ptr<VirtualWareRaw::VixClientImpl> client_;
};

TEST_F(HostInventoryOperationsTest, FolderWalkFindsWhatExistsAndCreatesTheRest) {
  // The first name is found as group-v7, the second is not found, so one folder is created.
  server_.Queue("FindChild", {TaskOrObjectReply("FindChild", "Folder", "group-v7"), NoChildFound()});
  server_.Queue("CreateFolder", {TaskOrObjectReply("CreateFolder", "Folder", "group-v9")});

  // The doubled and the trailing slash add no names: the path is just "backups" and "nightly".
  EXPECT_EQ(client_->EnsureFolderExists("group-v3", "backups//nightly/"), "group-v9");

  EXPECT_EQ(Calls(), (std::vector<std::string>{"FindChild", "FindChild", "CreateFolder"}));
  const std::vector<std::string> finds = server_.RequestsOf("FindChild");
  EXPECT_TRUE(InventoryRequestHas(finds[0], ">group-v3</ns1:entity>") && InventoryRequestHas(finds[0], "<ns1:name>backups</ns1:name>"));
  EXPECT_TRUE(InventoryRequestHas(finds[1], ">group-v7</ns1:entity>") && InventoryRequestHas(finds[1], "<ns1:name>nightly</ns1:name>"));
  // The missing folder is created under the one found last, group-v7, not under the starting
  // folder.
  EXPECT_TRUE(InventoryRequestHas(server_.LastRequest(), ">group-v7</ns1:_this>"));
}

TEST_F(HostInventoryOperationsTest, FolderPathWithoutNamesIsTheParent) {
  // With no name to look for, the parent itself is the answer and the server is not asked for or
  // told anything.
  for (const std::string path : {"", "/", "//"}) EXPECT_EQ(client_->EnsureFolderExists("group-v3", path), "group-v3");
  EXPECT_TRUE(Calls().empty());
}

TEST_F(HostInventoryOperationsTest, FolderWalkErrors) {
  // A machine of that name is not a folder: the folder is made beside it,
  // which the server refuses.
  server_.Queue("FindChild", {TaskOrObjectReply("FindChild", "VirtualMachine", "vm-5")});
  server_.Queue("CreateFolder", {InvalidNameFault()});
  EXPECT_EQ(CodeOf([&] { client_->EnsureFolderExists("group-v3", "vm-name"); }),
            VirtualWareRaw::kCreateObjectErrorCode);
  // The creation is addressed to group-v3, the folder being searched, and not to the machine vm-5
  // that was found.
  EXPECT_TRUE(InventoryRequestHas(server_.LastRequest(), ">group-v3</ns1:_this>"));

  // Here the look-up itself is refused, which is a failed read and not a failed creation, so the
  // code differs and no CreateFolder reply is needed.
  server_.Queue("FindChild", {InvalidNameFault()});
  EXPECT_EQ(CodeOf([&] { client_->EnsureFolderExists("group-v3", "a"); }), VirtualWareRaw::kPropertyErrorCode);
}

TEST_F(HostInventoryOperationsTest, MoveSendsDatacentersOnlyWhenGiven) {
  // Empty datacenter ids must be left out of the request altogether; the search for "Datacenter"
  // would match either element's name as well as the type attribute.
  client_->MoveDatastoreFile("", "[ds1] a.vmdk", "", "[ds1] b.vmdk", false);
  std::string request = server_.RequestsOf("MoveDatastoreFile_Task").back();
  EXPECT_FALSE(InventoryRequestHas(request, "Datacenter"));
  EXPECT_TRUE(InventoryRequestHas(request, "<ns1:force>false</ns1:force>"));

  client_->MoveDatastoreFile("datacenter-2", "[ds1] a.vmdk", "datacenter-3", "[ds2] b.vmdk", true);
  request = server_.RequestsOf("MoveDatastoreFile_Task").back();
  EXPECT_TRUE(InventoryRequestHas(request, "type=\"Datacenter\">datacenter-2</ns1:sourceDatacenter>"));
  EXPECT_TRUE(InventoryRequestHas(request, "type=\"Datacenter\">datacenter-3</ns1:destinationDatacenter>"));

  // The refusal is queued after the two successful moves, so it meets the third. The error has to
  // name the source file.
  server_.Queue("MoveDatastoreFile_Task", {FaultReply(FaultDetail("FileNotFoundFault", "FileNotFound"))});
  const Common::Error error =
      TestSupport::ErrorOf([&] { client_->MoveDatastoreFile("", "[ds1] a.vmdk", "", "[ds1] b.vmdk", false); });
  EXPECT_EQ(error.GetCode(), VirtualWareRaw::kMoveFileErrorCode);
  EXPECT_TRUE(InventoryRequestHas(error.GetFullTextUtf8(), "[ds1] a.vmdk"));
}

TEST_F(HostInventoryOperationsTest, DeletionWhoseTaskFailsIsIssuedAgainAfterAPause) {
  // A poll that finds the task ended in error. The Destroy_Task call itself is accepted, so it is
  // the task's outcome that makes the client try again.
  const CannedReply failed = TaskPoll(
      "error", -1,
      Property("info.error", "LocalizedMethodFault", "<fault xsi:type=\"InvalidState\"/><localizedMessage>busy</localizedMessage>"));
  // One failed poll, after which the default success applies: the second deletion goes through,
  // with one pause between the two.
  server_.Queue("RetrieveProperties", {failed});
  client_->DeleteVirtualMachine("vm-7");
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Destroy_Task", "Destroy_Task"}));
  EXPECT_EQ(clock_->sleeps, std::vector<std::uint32_t>{VirtualWareRaw::kReattemptPauseMs});
  EXPECT_TRUE(InventoryRequestHas(server_.RequestsOf("Destroy_Task").back(), "type=\"VirtualMachine\">vm-7</ns1:_this>"));

  // Six failures spend the five repeats.
  server_.Queue("RetrieveProperties", std::vector<CannedReply>(6, failed));
  EXPECT_EQ(CodeOf([&] { client_->DeleteVirtualMachine("vm-7"); }), VirtualWareRaw::kRemoveVMErrorCode);
  // Two calls from the first deletion, and six from the second: the first attempt and its five
  // repeats.
  EXPECT_EQ(server_.RequestsOf("Destroy_Task").size(), 8u);
}

TEST_F(HostInventoryOperationsTest, RefusedCallsRaiseTheirOperationsCodes) {
  server_.Queue("UnregisterVM", {InvalidNameFault()});
  server_.Queue("RemoveDatastore", {InvalidNameFault()});
  const CannedReply datastoreSystem = PropertiesReply(
      "HostSystem", "ha-host",
      Property("configManager.datastoreSystem", "ManagedObjectReference", "ha-datastoresystem"));
  // One reply for each RemoveNFSDatastore call below, which has to learn the host's datastore
  // system before it can address the removal to it.
  server_.Queue("RetrieveProperties", {datastoreSystem, datastoreSystem});
  EXPECT_EQ(CodeOf([&] { client_->UnregisterVirtualMachine("vm-7"); }), VirtualWareRaw::kUnregisterVMErrorCode);
  EXPECT_EQ(CodeOf([&] { client_->RemoveNFSDatastore("ds-9"); }), VirtualWareRaw::kRemoveNfsErrorCode);

  // The queued fault has been spent, so the default reply accepts this removal and the last
  // request is the one to inspect.
  client_->RemoveNFSDatastore("ds-9");
  const std::string request = server_.LastRequest();
  EXPECT_TRUE(InventoryRequestHas(request, ">ha-datastoresystem</ns1:_this>"));
  EXPECT_TRUE(InventoryRequestHas(request, "type=\"Datastore\">ds-9</ns1:datastore>"));
}

TEST_F(HostInventoryOperationsTest, NfsMountSendsTheExportAndItsAccessMode) {
  const CannedReply datastoreSystem = PropertiesReply(
      "HostSystem", "ha-host",
      Property("configManager.datastoreSystem", "ManagedObjectReference", "ha-datastoresystem"));
  for (const bool readWrite : {true, false}) {
    server_.Queue("RetrieveProperties", {datastoreSystem});
    server_.Queue("CreateNasDatastore", {InvalidNameFault()});
    EXPECT_EQ(CodeOf([&] { client_->AddNFSDatastore("nfs-backups", "10.0.0.5", "/exports/b", readWrite); }),
              VirtualWareRaw::kCreateNfsErrorCode);
    const std::string request = server_.RequestsOf("CreateNasDatastore").back();
    EXPECT_TRUE(InventoryRequestHas(request, ">ha-datastoresystem</ns1:_this>"));
    // One search text spans all three elements, so it also fixes their order and that nothing
    // stands between them.
    EXPECT_TRUE(InventoryRequestHas(request, "<ns1:remoteHost>10.0.0.5</ns1:remoteHost><ns1:remotePath>/exports/b</ns1:remotePath>"
                                  "<ns1:localPath>nfs-backups</ns1:localPath>"));
    EXPECT_TRUE(InventoryRequestHas(request, readWrite ? "<ns1:accessMode>readWrite</ns1:accessMode>"
                                            : "<ns1:accessMode>readOnly</ns1:accessMode>"));
  }
}

TEST_F(HostInventoryOperationsTest, ClusterOverridesSendOnlyTheSettingsGiven) {
  // The unset value is cast into each enum to stand for an override without a setting. Its entry
  // is still sent, with the machine's key alone.
  const auto unset = static_cast<HaRestartPriority>(VirtualWareRaw::kOverrideUnset);
  const auto drsUnset = static_cast<DrsAutomationLevel>(VirtualWareRaw::kOverrideUnset);
  client_->ReconfigureCluster("domain-c8", {{"vm-1", HaRestartPriority::High}, {"vm-2", unset}},
                              {{"vm-3", DrsAutomationLevel::Disabled},
                               {"vm-4", DrsAutomationLevel::PartiallyAutomated},
                               {"vm-5", drsUnset}});
  const std::string request = server_.RequestsOf("ReconfigureCluster_Task").back();
  EXPECT_TRUE(InventoryRequestHas(request, "type=\"ClusterComputeResource\">domain-c8</ns1:_this>"));
  // With modify set, the server applies the entries as changes to the cluster's configuration and
  // does not replace the whole of it.
  EXPECT_TRUE(InventoryRequestHas(request, "<ns1:modify>true</ns1:modify>"));
  // One entry per override, in order: (vm, what follows its key up to the entry's end).
  std::vector<std::pair<std::string, std::string>> infos;
  // The search text has no closing bracket because the key element carries attributes. Starting
  // the next search one character on keeps the loop from finding the same key again.
  for (std::size_t at = request.find("<ns1:key"); at != std::string::npos; at = request.find("<ns1:key", at + 1)) {
    const std::size_t idEnd = request.find("</ns1:key>", at);
    // The id begins after the last bracket before the closing tag, wherever the attributes end.
    const std::size_t idStart = request.rfind('>', idEnd) + 1;
    const std::size_t infoEnd = request.find("</ns1:info>", idEnd);
    // 10 is the length of "</ns1:key>", so the second part starts right after the key and is empty
    // when no setting follows it.
    infos.emplace_back(request.substr(idStart, idEnd - idStart), request.substr(idEnd + 10, infoEnd - idEnd - 10));
  }
  // A disabled DRS level becomes enabled=false without a behavior, while an automation level needs
  // both enabled=true and the behavior.
  EXPECT_EQ(infos, (std::vector<std::pair<std::string, std::string>>{
                       {"vm-1", "<ns1:restartPriority>high</ns1:restartPriority>"},
                       {"vm-2", ""},
                       {"vm-3", "<ns1:enabled>false</ns1:enabled>"},
                       {"vm-4", "<ns1:enabled>true</ns1:enabled><ns1:behavior>partiallyAutomated</ns1:behavior>"},
                       {"vm-5", ""}}));
  EXPECT_EQ(server_.RequestsOf("ReconfigureCluster_Task").size(), 1u);

  // Without any override there is nothing to change, so no request is sent and the count stays at
  // 1.
  client_->ReconfigureCluster("domain-c8", {}, {});
  EXPECT_EQ(server_.RequestsOf("ReconfigureCluster_Task").size(), 1u);
}

}  // namespace
}  // namespace VsphereTest
