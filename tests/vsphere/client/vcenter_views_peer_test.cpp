// The views and the client's reads against the vSphere simulator's vCenter
// and ESX models: machines with their compute resources and datacenters,
// changes through WaitForUpdatesEx, hosts with inventory paths, custom
// fields, licences, the config target, and every property path the views
// read coming back typed (gSOAP drops a value of an undeclared type).

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "soapH.h"
#include "support/error_code.h"
#include "support/machine_fixture.h"
#include "core/strings/text_conversion.h"
#include "vsphere/client/vix_client_impl.h"
#include "vsphere/connection/calls/references.h"
#include "vsphere/connection/collector/property_collector.h"
#include "vsphere/connection/collector/result_handlers.h"
#include "vsphere/connection/vim_binding.h"
#include "vsphere/client/vix_connection.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/conversion/inventory/view_selections.h"
#include "vsphere/connection/value_as.h"
#include "vsphere/stand_in_session.h"
#include "vsphere/vcsim_client_test.h"

namespace VsphereTest {
namespace {

using TestSupport::CodeOf;

using VirtualWareRaw::MachinesView;
using VirtualWareRaw::VixSupp;

// The vCenter tests compare what the client returns with the inventory the simulator starts with,
// and the standalone test does the same for an ESX host. Where a test needs to change the server
// or read a raw property, it uses a second session from Open(), so the client under test learns of
// a change only from the server. RunTask makes a change and waits for its task, and ViewWhen then
// reads the client's view until the change shows. The peer's record of calls proves how often a
// request was really sent. The last test leaves the client out and reads the views' properties
// through a session directly.
class VCenterViewsPeerTest : public VcsimClientTest {
 protected:
  // Gives a session apart from the one inside the connection. The clock is replaced before the
  // session is handed out, so a later wait for a task already finds the test's clock in place.
  std::shared_ptr<VixSupp> Open() {
    auto session = OpenSession();
    session->SetWaitClock(std::make_shared<RecordingWaitClock>());
    return session;
  }
  // Runs a task of the simulator and waits for it.
  template <class Request, class Response>
  void RunTask(VixSupp& session, int (VimBindingProxy::*operation)(Request*, Response&), Request& request) {
    // The response type is deduced from the member pointer, so one helper serves rename, power and
    // destroy. The ASSERT macros return from this function only, which is why it is void; after a
    // failure here the calling test still carries on.
    Response response;
    const Common::Error error =
        session.Call(operation, &request, response, VirtualWareRaw::CreateSoapFaultControl(0, 1));
    ASSERT_FALSE(error.IsSet()) << error.GetFullTextUtf8();
    ASSERT_NE(response.returnval, nullptr);
    session.WaitForTaskResult("test", response.returnval->__item, 60000);
  }
  // The view once it satisfies the condition; the server holds each call
  // until it has changes (at most five seconds).
  static MachinesView ViewWhen(VirtualWareRaw::VixBasicClient& client,
                               const std::function<bool(const MachinesView&)>& condition) {
    // The same view object goes into every attempt. With ten attempts of at most five seconds
    // each, the server can hold the loop for about 50 seconds before it gives up.
    MachinesView view;
    for (int attempt = 0; attempt < 10; ++attempt) {
      client.GetMachinesView(view, 5);
      // Tested after each read, since two changes, such as a rename and a power-off, may arrive in
      // separate updates; a view that shows only the first leads to another read.
      if (condition(view)) return view;
    }
    // ADD_FAILURE does not return, so it can stand in a function with a result. The caller then
    // gets the last view read, which does not meet the condition.
    ADD_FAILURE() << "the view never reached the expected state";
    return view;
  }
  // The result points into the view's own list, so it is valid only while that view lives and its
  // machines stay unchanged. It is null when no machine has the name: once the rename shows,
  // "DC0_H0_VM0" finds nothing and "renamed" finds the machine.
  static const VirtualWareRaw::VirtualMachine* Machine(const MachinesView& view, const std::wstring& name) {
    const auto found = std::find_if(view.machines.begin(), view.machines.end(),
                                    [&](const auto& machine) { return machine.name == name; });
    return found != view.machines.end() ? &*found : nullptr;
  }
  TestMachine machine_;
};

TEST_F(VCenterViewsPeerTest, TheMachineViewListsTheModelAndFollowsItsChanges) {
  ORVA_REQUIRE_PEER(Start(true));
  auto connection = Connect();
  const auto center = connection->GetVirtualCenter();
  MachinesView view;
  // The wait is 0 here, against 5 in ViewWhen: the first read takes the inventory as it stands and
  // has no change to wait for.
  center->GetMachinesView(view, 0);
  // Has to stop the test when it fails, because the lines below index the first datacenter.
  ASSERT_EQ(view.datacenters.size(), 1u);
  EXPECT_EQ(view.datacenters[0].name, L"DC0");
  // Machine name to compute resource: two machines sit on the single host DC0_H0 and two in the
  // cluster DC0_C0. Comparing maps leaves the order of the machines open but still catches a
  // missing, an extra or a misplaced one.
  const std::map<std::wstring, std::wstring> expected{{L"DC0_H0_VM0", L"DC0_H0"},
                                                      {L"DC0_H0_VM1", L"DC0_H0"},
                                                      {L"DC0_C0_RP0_VM0", L"DC0_C0"},
                                                      {L"DC0_C0_RP0_VM1", L"DC0_C0"}};
  std::map<std::wstring, std::wstring> found;
  for (const auto& machine : view.machines) {
    found[machine.name] = machine.computeResourceName;
    EXPECT_EQ(machine.datacenterId, view.datacenters[0].id) << Common::WideToNarrow(machine.name);
    // 1 stands for powered on; after the power-off below the same field must read 2.
    EXPECT_EQ(machine.powerState, 1);
    EXPECT_EQ(machine.connectionState, 0);
    EXPECT_FALSE(machine.uuid.empty());
    EXPECT_FALSE(machine.diskFiles.empty());
    EXPECT_FALSE(machine.networkAdapters.empty());
  }
  EXPECT_EQ(found, expected);

  std::shared_ptr<VixSupp> session = Open();
  const VirtualWareRaw::VirtualMachine* target = Machine(view, L"DC0_H0_VM0");
  ASSERT_NE(target, nullptr);
  // Rename and power changes leave the machine's id as it is, so this one reference serves all
  // three requests. They hold only its address, so it must outlive them.
  ns1__ManagedObjectReference vm = VirtualWareRaw::Ref::Of("VirtualMachine", target->id);
  ns1__RenameRequestType rename;
  rename._USCOREthis = &vm;
  rename.newName = "renamed";
  RunTask(*session, &VimBindingProxy::Rename_USCORETask, rename);
  ns1__PowerOffVMRequestType off;
  off._USCOREthis = &vm;
  RunTask(*session, &VimBindingProxy::PowerOffVM_USCORETask, off);
  // Both conditions are asked of one view, so the rename and the power-off must have been merged
  // into the same record.
  ViewWhen(*center, [](const MachinesView& v) {
    const auto* machine = Machine(v, L"renamed");
    return machine != nullptr && machine->powerState == 2;
  });
  ns1__PowerOnVMRequestType on;
  on._USCOREthis = &vm;
  RunTask(*session, &VimBindingProxy::PowerOnVM_USCORETask, on);
  const MachinesView running = ViewWhen(*center, [](const MachinesView& v) {
    const auto* machine = Machine(v, L"renamed");
    return machine != nullptr && machine->powerState == 1;
  });
  // Neither change touched the machine's placement. An update that carries only some properties
  // must leave the others, such as this name, as they were.
  EXPECT_EQ(Machine(running, L"renamed")->computeResourceName, L"DC0_H0");

  // A folder that enters the VM folder and leaves it again.
  const auto& vmFolder = dynamic_cast<const ns1__ManagedObjectReference&>(
      *session->GetDynamicProperty(VirtualWareRaw::Ref::Of("Datacenter", view.datacenters[0].id), "vmFolder"));
  // The cast above throws std::bad_cast if the property comes back as another type. The copy is
  // needed because the request takes a pointer to a non-const reference.
  ns1__ManagedObjectReference parent = VirtualWareRaw::Ref::Of(vmFolder.type, vmFolder.__item);
  ns1__CreateFolderRequestType create;
  create._USCOREthis = &parent;
  create.name = "Backups";
  _ns1__CreateFolderResponse created;
  // This operation answers with the new folder itself, not with a task, so it is called directly
  // and not through RunTask.
  ASSERT_FALSE(session->Call(&VimBindingProxy::CreateFolder, &create, created, VirtualWareRaw::CreateSoapFaultControl(0, 1))
                   .IsSet());
  ns1__ManagedObjectReference folder = VirtualWareRaw::Ref::Of("Folder", created.returnval->__item);
  // Matches by id, so another folder of the same name could not satisfy it. It is used as it is
  // for the arrival and negated for the removal.
  const auto hasFolder = [&](const MachinesView& v) {
    return std::any_of(v.folders.begin(), v.folders.end(), [&](const auto& f) { return f.id == folder.__item; });
  };
  const MachinesView entered = ViewWhen(*center, hasFolder);
  const auto record = std::find_if(entered.folders.begin(), entered.folders.end(),
                                   [&](const auto& f) { return f.id == folder.__item; });
  // Guards the two reads through the iterator that follow.
  ASSERT_NE(record, entered.folders.end());
  EXPECT_EQ(record->name, L"Backups");
  EXPECT_EQ(record->parentId, parent.__item);
  ns1__DestroyRequestType destroy;
  destroy._USCOREthis = &folder;
  RunTask(*session, &VimBindingProxy::Destroy_USCORETask, destroy);
  // The view must also drop records: one that only added what updates bring would keep the folder
  // and use up all attempts.
  ViewWhen(*center, [&](const MachinesView& v) { return !hasFolder(v); });
  // The client has read its view at least five times by now, once at the start and once or more in
  // each of the four ViewWhen calls. One CreateFilter in total means the later reads went on with
  // the first read's filter.
  const auto calls = peer_.Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "CreateFilter"), 1);
}

TEST_F(VCenterViewsPeerTest, HostsWithPathsCustomFieldsLicencesAndTheConfigTarget) {
  ORVA_REQUIRE_PEER(Start(true));
  auto connection = Connect();
  const auto center = connection->GetVirtualCenter();
  std::vector<VirtualWareRaw::HostResource> hosts;
  center->EnumHostResources(hosts);
  // The single host DC0_H0 and the three hosts of the cluster DC0_C0.
  ASSERT_EQ(hosts.size(), 4u);
  for (const auto& host : hosts) {
    EXPECT_EQ(host.inventoryPath, "DC0");
    EXPECT_FALSE(host.datacenterId.empty());
    EXPECT_FALSE(host.vmFolderId.empty());
    EXPECT_FALSE(host.resourcePoolId.empty());
    // The cluster name is empty for a host outside a cluster: "DC0_C0_H0" gives "DC0_C0" and
    // "DC0_H0" gives "". This differs from a machine's compute resource name, which is "DC0_H0" on
    // that host.
    EXPECT_EQ(host.clusterName, host.hostName.starts_with(L"DC0_C0") ? L"DC0_C0" : L"");
  }

  // Custom fields: made once and set on a machine. The
  // simulator records a field's type as its object type (a vCenter says
  // "string"), so its fields are not listed as string fields; the stand-in
  // tests cover listing and removal.
  EXPECT_EQ(CodeOf([&] { center->CreateCustomField("backup-tag"); }), 0u);
  // The repeated name must be reported with its own code, not accepted as already done. This
  // relies on the successful creation just before.
  EXPECT_EQ(CodeOf([&] { center->CreateCustomField("backup-tag"); }), VirtualWareRaw::kDuplicateNameErrorCode);
  // Starts with an entry that is not on the server, so an empty list afterwards proves that the
  // call clears what the caller passed in.
  std::vector<VirtualWareRaw::CustomField> fields{{1, L"stale"}};
  center->EnumCustomFields(fields);
  EXPECT_TRUE(fields.empty());
  MachinesView view;
  center->GetMachinesView(view, 0);
  const std::string vmId = view.machines.at(0).id;
  // The simulator applies the value but names its reply "SetCustomValueResponse"
  // (a vCenter says "setCustomValueResponse"), which the binding refuses;
  // the stand-in tests read the right reply.
  EXPECT_EQ(CodeOf([&] { center->SetCustomValue(vmId, "backup-tag", "weekly"); }),
            VirtualWareRaw::kCustomValueErrorCode);
  // It sends no update for it either: the machine's "value" shows it.
  std::shared_ptr<VixSupp> session = Open();
  const auto* values = VirtualWareRaw::detail::ValueAs<ns1__ArrayOfCustomFieldValue>(
      session->GetDynamicProperty(VirtualWareRaw::Ref::Of("VirtualMachine", vmId), "value"));
  ASSERT_NE(values, nullptr);
  // The value is there although the client reported an error above: the error came from reading
  // the reply, after the server had applied the change.
  ASSERT_EQ(values->CustomFieldValue.size(), 1u);
  const auto* value = VirtualWareRaw::detail::ValueAs<ns1__CustomFieldStringValue>(values->CustomFieldValue[0]);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->value, "weekly");
  // An unknown field name ends in the same code as the refused reply, so the code alone does not
  // tell the two apart.
  EXPECT_EQ(CodeOf([&] { center->SetCustomValue(vmId, "no-such-field", "x"); }), VirtualWareRaw::kCustomValueErrorCode);

  // A host of the vCenter: licences, facts, placement and the config target (read once).
  const auto host = center->GetHostClient(hosts[0].hostId);
  std::vector<std::string> features;
  host->GetLicensedFeatures(features);
  EXPECT_EQ(features, (std::vector<std::string>{"serialuri:2", "dvs"}));
  EXPECT_GT(host->GetMemoryMB(), 0);
  EXPECT_GT(host->GetCpusSocketsCount(), 0);
  EXPECT_GT(host->GetCpusThreadsCount(), 0);
  VirtualWareRaw::CpuInfo cpu;
  host->GetCpuInfo(cpu);
  EXPECT_EQ(cpu.Vendor, "GenuineIntel");
  EXPECT_GT(cpu.Family, 0u);
  EXPECT_EQ(host->GetConnectionState(), 0);
  EXPECT_EQ(host->GetResourceName(), Common::WideToNarrow(hosts[0].hostName));
  // The text form of a UUID: 32 hexadecimal digits and four hyphens.
  EXPECT_EQ(host->GetHostUuid().size(), 36u);
  EXPECT_FALSE(host->GetTickCount().empty());
  // A host client's default placement must agree with what the enumeration gave for the same host.
  EXPECT_EQ(host->GetDefaultHostAttributes().datacenterId, hosts[0].datacenterId);
  EXPECT_EQ(host->GetDefaultHostAttributes().vmFolderId, hosts[0].vmFolderId);
  VirtualWareRaw::RoleMap roles;
  host->GetRoles(roles);
  EXPECT_FALSE(roles.empty());
  VirtualWareRaw::ConfigTargetInfo target;
  // Called twice on purpose: the count below must still be one, so the second answer comes from
  // what the first call kept.
  host->GetConfigTarget(target);
  host->GetConfigTarget(target);
  const auto calls = peer_.Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "QueryConfigTarget"), 1);
  ASSERT_FALSE(target.datastores.empty());
  EXPECT_GT(target.datastores[0].CapacityMB, 0);
  EXPECT_FALSE(target.datastores[0].Name.empty());
  EXPECT_FALSE(target.networks.empty());
  // The host client shares the vCenter client's machine view.
  MachinesView shared;
  host->GetMachinesView(shared, 0);
  EXPECT_EQ(shared.machines.size(), view.machines.size());
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "CreateFilter"), 1);
}

TEST_F(VCenterViewsPeerTest, AStandaloneHostReadsItsOwnLicences) {
  ORVA_REQUIRE_PEER(Start(false));
  auto connection = Connect();
  const auto host = connection->GetEsxHost();
  std::vector<std::string> features;
  host->GetLicensedFeatures(features);
  EXPECT_EQ(features, (std::vector<std::string>{"serialuri:2", "dvs"}));
  // A standalone host uses fixed ids for its inventory, so this folder and the "ha-datacenter"
  // below can be compared literally.
  EXPECT_EQ(host->GetDefaultHostAttributes().vmFolderId, "ha-folder-vm");
  VirtualWareRaw::ConfigTargetInfo target;
  host->GetConfigTarget(target);
  EXPECT_FALSE(target.datastores.empty());
  EXPECT_TRUE(target.portGroups.empty());
  MachinesView view;
  host->GetMachinesView(view, 0);
  EXPECT_EQ(view.machines.size(), 2u);
  for (const auto& machine : view.machines) EXPECT_EQ(machine.datacenterId, "ha-datacenter");
}

// Gives the type check one signature whatever the type, so that the table below can hold plain
// function pointers. It is false when the value has another type.
template <class T>
bool Is(const xsd__anyType* value) {
  return VirtualWareRaw::detail::ValueAs<T>(value) != nullptr;
}

// Every path of the views, as the simulator sends it: the value must come
// back with the type the views take it as.
TEST_F(VCenterViewsPeerTest, EveryPropertyPathOfTheViewsComesBackTyped) {
  ORVA_REQUIRE_PEER(Start(true));
  std::shared_ptr<VixSupp> session = Open();
  using Check = bool (*)(const xsd__anyType*);
  // The key is the path alone, without the object's type. A path read from several kinds of
  // object, such as "name", must therefore have the same type on all of them.
  const std::map<std::string, Check> checks{
      {"name", &Is<xsd__string>},
      {"parent", &Is<ns1__ManagedObjectReference>},
      {"effectiveRole", &Is<ns1__ArrayOfInt>},
      {"runtime.host", &Is<ns1__ManagedObjectReference>},
      {"config.uuid", &Is<xsd__string>},
      {"config.instanceUuid", &Is<xsd__string>},
      {"runtime.powerState", &Is<ns1__VirtualMachinePowerState_>},
      {"config.hardware.memoryMB", &Is<xsd__int>},
      {"config.hardware.numCPU", &Is<xsd__int>},
      {"config.hardware.numCoresPerSocket", &Is<xsd__int>},
      {"config.guestFullName", &Is<xsd__string>},
      {"config.guestId", &Is<xsd__string>},
      {"config.annotation", &Is<xsd__string>},
      {"value", &Is<ns1__ArrayOfCustomFieldValue>},
      {"config.files.vmPathName", &Is<xsd__string>},
      {"guest.toolsStatus", &Is<ns1__VirtualMachineToolsStatus_>},
      {"guest.hostName", &Is<xsd__string>},
      {"guest.net", &Is<ns1__ArrayOfGuestNicInfo>},
      {"summary.runtime.connectionState", &Is<ns1__VirtualMachineConnectionState_>},
      {"config.ftInfo", &Is<ns1__FaultToleranceConfigInfo>},
      {"config.flags.faultToleranceType", &Is<xsd__string>},
      {"config.template", &Is<xsd__boolean>},
      {"config.hardware.device", &Is<ns1__ArrayOfVirtualDevice>},
      {"resourcePool", &Is<ns1__ManagedObjectReference>},
      {"config.version", &Is<xsd__string>},
      {"config.extraConfig", &Is<ns1__ArrayOfOptionValue>},
      {"summary.storage.committed", &Is<xsd__long>},
      {"summary.storage.uncommitted", &Is<xsd__long>},
      {"config.changeTrackingEnabled", &Is<xsd__boolean>},
      {"datastore", &Is<ns1__ArrayOfManagedObjectReference>},
      {"childType", &Is<ns1__ArrayOfString>},
      {"host", &Is<ns1__ArrayOfManagedObjectReference>},
      {"config.network.pnic", &Is<ns1__ArrayOfPhysicalNic>},
      {"runtime.connectionState", &Is<ns1__HostSystemConnectionState_>},
      {"runtime.inMaintenanceMode", &Is<xsd__boolean>},
      {"owner", &Is<ns1__ManagedObjectReference>},
      {"parentFolder", &Is<ns1__ManagedObjectReference>},
      {"vmFolder", &Is<ns1__ManagedObjectReference>},
  };
  // Collects the paths that arrived at least once. A server leaves a property without a value out
  // of the reply, so the type checks alone would not notice a path that never came.
  std::set<std::string> seen;
  ns1__ManagedObjectReference* root = session->GetServiceContent().rootFolder;
  VirtualWareRaw::RetrieveContents(
      session, VirtualWareRaw::VMViewSelectionBuilder::MakeObjectSpecs(root),
      VirtualWareRaw::MakeVMPropertySpecs({7, 0, 0}),
      VirtualWareRaw::MakeContentsHandler(
          [&](ns1__ObjectContent* content) {
            for (const ns1__DynamicProperty* property : content->propSet) {
              const auto check = checks.find(property->name);
              // A path the views ask for but the table lacks fails here, so a new path in the
              // views needs an entry above. The ASSERT leaves only the handler, so the object's
              // remaining properties go unchecked.
              ASSERT_NE(check, checks.end()) << property->name;
              EXPECT_TRUE(check->second(property->val)) << content->obj->type << " " << property->name;
              seen.insert(property->name);
            }
          },
          nullptr));
  // What the simulator leaves empty; the stand-in tests read those types.
  const std::set<std::string> absent{"config.annotation",    "config.ftInfo", "config.flags.faultToleranceType",
                                     "guest.hostName",       "parentFolder",  "vmFolder",
                                     "guest.net",            "value",         "config.extraConfig",
                                     "config.changeTrackingEnabled"};
  for (const auto& [path, check] : checks) {
    // A path in this set is only excused from having to arrive. If the simulator does send it, its
    // type has already been checked in the handler.
    if (absent.count(path) == 0) {
      EXPECT_TRUE(seen.count(path) == 1) << "no value for " << path;
    }
  }
}

}  // namespace
}  // namespace VsphereTest
