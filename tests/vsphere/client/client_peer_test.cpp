// Connections and their clients, task reads and the property paths the
// program reads, against the vSphere simulator. gSOAP drops a value whose
// type the binding does not declare without an error, so every path read
// here must come back with a value of the expected type.

#include <gtest/gtest.h>

#include "soapH.h"
#include "support/error_code.h"
#include "support/machine_fixture.h"
#include "vsphere/connection/vim_binding.h"
#include "vsphere/client/vix_client_impl.h"
#include "vsphere/client/vix_connection.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/connection/vix_task_status.h"
#include "vsphere/conversion/name_uuids.h"
#include "vsphere/conversion/inventory/host_cpu_info.h"
#include "vsphere/conversion/machine_config/device_readers.h"
#include "vsphere/records/device_types.h"
#include "vsphere/records/network_records.h"
#include "vsphere/conversion/storage_summary.h"
#include "vsphere/stand_in_session.h"
#include "vsphere/vcsim_client_test.h"
#include "vsphere/vm/devices/disk_controller.h"
#include "vsphere/vm/devices/net_adapter.h"
#include "vsphere/vm/devices/video_card.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VsphereTest {
namespace {

using TestSupport::CodeOf;

using VirtualWareRaw::VixSupp;

// Gives out the one session it was built with on each call, so a client made by hand in a test
// reads through a session that is already logged in. It shares ownership, so the session lives at
// least as long as the provider.
class OneSessionProvider : public VirtualWareRaw::VixSuppProvider {
 public:
  explicit OneSessionProvider(std::shared_ptr<VixSupp> session) : session_(std::move(session)) {}
  std::shared_ptr<VixSupp> GetSupp() override { return session_; }

 private:
  std::shared_ptr<VixSupp> session_;
};

// Builds the reference by value, so the result owns its strings and stays valid whatever happens
// to the record they came from.
ns1__ManagedObjectReference Ref(const std::string& type, const std::string& id) {
  ns1__ManagedObjectReference ref;
  ref.type = type;
  ref.__item = id;
  return ref;
}

// The value of the path as T; a failure names the path when it is missing.
template <class T>
const T& Read(VixSupp& session, const ns1__ManagedObjectReference& object, const std::string& path) {
  // The cast gives null both for a missing value and for one of another type, so the single test
  // below covers both. The result refers to the value in place and copies nothing. The exception
  // escapes to the test framework, which reports it as that test's failure.
  const auto* value = dynamic_cast<const T*>(session.GetDynamicProperty(object, path));
  if (value == nullptr) throw std::runtime_error("no value of the expected type for " + object.__item + " " + path);
  return *value;
}

// The first reference of an array-valued path.
ns1__ManagedObjectReference First(VixSupp& session, const ns1__ManagedObjectReference& object,
                                  const std::string& path) {
  // The emptiness test has to come before front(), which is undefined on an empty vector. The
  // element is copied through Ref, so the caller keeps nothing that points into the array.
  const auto& refs = Read<ns1__ArrayOfManagedObjectReference>(session, object, path);
  if (refs.ManagedObjectReference.empty()) throw std::runtime_error("empty " + path);
  return Ref(refs.ManagedObjectReference.front()->type, refs.ManagedObjectReference.front()->__item);
}

class ClientPeerTest : public VcsimClientTest {
 protected:
  // The field belongs to the base class, so it cannot stand in an initializer list here. The
  // constructor body still runs before the test starts the simulator or connects.
  ClientPeerTest() { timeoutSeconds_ = 10; }
  std::shared_ptr<VixSupp> Open() { return OpenSession(); }

  // As a member of the derived class it is destroyed before the simulator held by the base.
  TestMachine machine_;
};

TEST_F(ClientPeerTest, StandaloneHostGivesHostClientsOnly) {
  // The argument picks what the simulator plays: false a standalone host, true a vCenter. That
  // decides which of GetEsxHost and GetVirtualCenter succeeds and which ends with
  // kGeneralErrorCode.
  ORVA_REQUIRE_PEER(Start(false));
  auto connection = Connect();
  std::shared_ptr<VirtualWareRaw::VixClient> host = connection->GetEsxHost();
  EXPECT_EQ(host->GetHostId(), "ha-host");
  EXPECT_FALSE(host->IsVirtualCenter());
  EXPECT_FALSE(host->GetFullName().empty());
  EXPECT_NE(host->GetVersion().find(" build-"), std::string::npos);
  EXPECT_GT(host->GetApiVersion().major, 0);
  // A SHA-1 fingerprint written as hex pairs with colons has this length: 20 bytes give 40 digits
  // and 19 colons, 59 characters.
  EXPECT_EQ(host->GetServerThumbprint().size(), 59u);
  EXPECT_EQ(CodeOf([&] { connection->GetVirtualCenter(); }), VirtualWareRaw::kGeneralErrorCode);
  // The client keeps the session: the log-out waits for the last holder.
  connection.reset();
  // The host client still holds the session here, so dropping the connection alone must send
  // nothing. The log-out is expected inside host.reset() itself, which is why the second check
  // reads the calls without waiting.
  EXPECT_NE(peer_.Calls().back(), "Logout");
  host.reset();
  EXPECT_EQ(peer_.Calls().back(), "Logout");
}

TEST_F(ClientPeerTest, VCenterGivesCentralizedClientsAndHostClientsReadTheirProduct) {
  ORVA_REQUIRE_PEER(Start(true));
  auto connection = Connect();
  EXPECT_EQ(CodeOf([&] { connection->GetEsxHost(); }), VirtualWareRaw::kGeneralErrorCode);
  const auto center = connection->GetVirtualCenter();
  EXPECT_TRUE(center->IsVirtualCenter());
  EXPECT_FALSE(center->GetFullName().empty());
  EXPECT_FALSE(connection->GetBasicClient()->GetName().empty());

  std::shared_ptr<VixSupp> session = Open();
  const ns1__ManagedObjectReference root = *session->GetServiceContent().rootFolder;
  // Walks the inventory down to a host: root folder, datacenter, its host folder, compute
  // resource, host. The childEntity and host paths hold arrays, so First takes their first entry;
  // hostFolder holds a single reference and goes through Read.
  const ns1__ManagedObjectReference datacenter = First(*session, root, "childEntity");
  const auto& hostFolder = Read<ns1__ManagedObjectReference>(*session, datacenter, "hostFolder");
  const ns1__ManagedObjectReference compute = First(*session, Ref(hostFolder.type, hostFolder.__item), "childEntity");
  const ns1__ManagedObjectReference host = First(*session, compute, "host");
  const auto& product = Read<ns1__AboutInfo>(*session, host, "config.product");
  EXPECT_FALSE(product.fullName.empty());

  // Built directly with the host's id instead of coming from the connection, which refuses host
  // clients on a vCenter. It works on the same session that read product above, and product is
  // compared after the client's own read, so that value has to outlive later reads.
  VirtualWareRaw::VixClientImpl hostClient(std::make_shared<OneSessionProvider>(session), host.__item);
  EXPECT_EQ(hostClient.GetFullName(), product.fullName);
  EXPECT_EQ(hostClient.GetHostId(), host.__item);
  // The host names its licensed product, so its licensed features may be asked for.
  std::vector<std::string> features;
  // Both a list and an error from the server pass; the one outcome ruled out is the client
  // answering kNotImplementedErrorCode. The list's content is not checked.
  try {
    hostClient.GetLicensedFeatures(features);
  } catch (const Common::Error& error) {
    EXPECT_NE(error.GetCode(), VirtualWareRaw::kNotImplementedErrorCode) << error.GetFullTextUtf8();
  }
}

// Keeps the last state and error a status read reports. The initial values, an unknown state and
// an unset error, show when a callback was never made.
class StateRecorder : public VirtualWareRaw::TaskStatusHandler {
 public:
  void OnProgress(std::int32_t) override {}
  bool OnState(VirtualWareRaw::TaskState value) override {
    state = value;
    return true;
  }
  void OnError(const Common::Error& value) override { error = value; }
  VirtualWareRaw::TaskState state = VirtualWareRaw::TaskStateUnknown;
  Common::Error error;
};

TEST_F(ClientPeerTest, TasksAndEveryPropertyPathTheProgramReads) {
  ORVA_REQUIRE_PEER(Start(false));
  std::shared_ptr<VixSupp> session = Open();
  // The simulator reports a finished task at 0 %: one more poll, not slept.
  session->SetWaitClock(std::make_shared<RecordingWaitClock>());
  // The first power-off below has to succeed, so this machine must be running when the simulator
  // starts.
  const ns1__ManagedObjectReference vm = First(*session, Ref("HostSystem", "ha-host"), "vm");
  EXPECT_FALSE(Read<ns1__AboutInfo>(*session, Ref("HostSystem", "ha-host"), "config.product").fullName.empty());
  // The value is dropped on purpose: Read throws when the path is missing or has another type, so
  // the call is itself the check.
  Read<ns1__ArrayOfString>(*session, vm, "disabledMethod");

  // Starts a power-off and returns the id of its task without waiting for it. The request holds
  // only a pointer to its target, so target must live until Call returns; it is a copy because vm
  // is const.
  const auto powerOff = [&] {
    ns1__PowerOffVMRequestType request;
    ns1__ManagedObjectReference target = vm;
    request._USCOREthis = &target;
    _ns1__PowerOffVM_USCORETaskResponse response;
    const Common::Error error = session->Call(&VimBindingProxy::PowerOffVM_USCORETask, &request, response,
                                              VirtualWareRaw::CreateSoapFaultControl(0, 1));
    // A reply can arrive without an error and still lack the reference, so the pointer is tested
    // before it is followed. The id is returned as a copy, since response ends with the lambda.
    if (error.IsSet() || response.returnval == nullptr) throw std::runtime_error("PowerOffVM_Task failed");
    return response.returnval->__item;
  };
  const std::string task = powerOff();
  // The reads below expect a finished task, so the wait comes first.
  session->WaitForTaskResult("PowerOff", task, 60000);
  const ns1__ManagedObjectReference taskRef = Ref("Task", task);
  // A progress of zero still has to arrive as a typed xsd__int, otherwise Read throws before the
  // comparison.
  EXPECT_EQ(Read<xsd__int>(*session, taskRef, "info.progress").__item, 0);
  // The state is read in two shapes: on its own path it comes in a wrapper with the enum in
  // __item, inside the whole info record it is the plain enum.
  EXPECT_EQ(Read<ns1__TaskInfoState_>(*session, taskRef, "info.state").__item, ns1__TaskInfoState__success);
  EXPECT_EQ(Read<ns1__TaskInfo>(*session, taskRef, "info").state, ns1__TaskInfoState__success);
  StateRecorder done;
  VirtualWareRaw::CreateVixTaskStatus(session, task)->GetStatus(done);
  EXPECT_EQ(done.state, VirtualWareRaw::TaskStateSuccess);

  // Powering off a machine that is off fails on the server.
  const std::string failing = powerOff();
  // The server accepts this second call and returns a task, so powerOff does not throw; the
  // failure is found only in the task's info.error.
  EXPECT_TRUE(Read<ns1__LocalizedMethodFault>(*session, Ref("Task", failing), "info.error").fault != nullptr);
  // CodeOf gives 0 when nothing is thrown, so any other code means the wait reported the failed
  // task.
  EXPECT_NE(CodeOf([&] { session->WaitForTaskResult("PowerOff", failing, 60000); }), 0u);
  StateRecorder failed;
  VirtualWareRaw::CreateVixTaskStatus(session, failing)->GetStatus(failed);
  EXPECT_EQ(failed.state, VirtualWareRaw::TaskStateError);
  EXPECT_EQ(failed.error.GetCode(), VirtualWareRaw::kVimFaultCode) << failed.error.GetFullTextUtf8();
}

TEST_F(ClientPeerTest, DevicesHostAndDatastoreRecordsComeBackTyped) {
  ORVA_REQUIRE_PEER(Start(false));
  std::shared_ptr<VixSupp> session = Open();
  const ns1__ManagedObjectReference host = Ref(VirtualWareRaw::TypeNames::kHostSystem, "ha-host");
  const ns1__ManagedObjectReference vm = First(*session, host, VirtualWareRaw::HostNames::kVm);

  const auto& devices =
      Read<ns1__ArrayOfVirtualDevice>(*session, vm, VirtualWareRaw::VirtualMachineNames::kConfigHardwareDevice);
  int adapters = 0;
  int ideControllers = 0;
  int videoCards = 0;
  for (ns1__VirtualDevice* device : devices.VirtualDevice) {
    ASSERT_NE(device, nullptr);
    // A type the binding lacks would arrive as the plain base type.
    EXPECT_NE(device->soap_type(), SOAP_TYPE_ns1__VirtualDevice) << "device " << device->key;
    // Network cards come in several derived types, so a predicate recognises them, while the other
    // two branches compare one exact type. Each static_cast below relies on the test of its
    // branch.
    if (VirtualWareRaw::IsVirtualEthernetCard(device)) {
      VirtualWareRaw::VixNetAdapterImpl adapter(
          VirtualWareRaw::ReadNetAdapter(*static_cast<ns1__VirtualEthernetCard*>(device)));
      EXPECT_EQ(adapter.GetNetworkName(), L"VM Network");
      EXPECT_FALSE(adapter.GetLabel().empty());
      ++adapters;
    } else if (device->soap_type() == SOAP_TYPE_ns1__VirtualIDEController) {
      VirtualWareRaw::VixDiskControllerImpl controller(
          VirtualWareRaw::ReadDiskController(*static_cast<ns1__VirtualController*>(device)));
      EXPECT_EQ(controller.GetType(), VirtualWareRaw::ScsiControllerType::IDE);
      ++ideControllers;
    } else if (device->soap_type() == SOAP_TYPE_ns1__VirtualMachineVideoCard) {
      VirtualWareRaw::VixVMVideoCardImpl card(
          VirtualWareRaw::ReadVideoCard(*static_cast<ns1__VirtualMachineVideoCard*>(device)));
      EXPECT_TRUE(card.GetVideoRamKB().has_value());
      ++videoCards;
    }
  }
  // The checks above run only for devices that are present, so these counts keep the test from
  // passing on a list without them.
  EXPECT_GE(adapters, 1);
  EXPECT_EQ(ideControllers, 2);
  EXPECT_EQ(videoCards, 1);

  const auto& cpu = Read<ns1__ArrayOfHostCpuIdInfo>(*session, host, VirtualWareRaw::HostNames::kHardwareCpuFeature);
  const VirtualWareRaw::CpuInfo info = VirtualWareRaw::MakeCpuInfo(cpu);
  // The CPUID vendor name is 12 characters, four from each of three registers. The length alone
  // would also hold for twelve zero bytes, which the next check excludes.
  EXPECT_EQ(info.Vendor.size(), 12u);
  EXPECT_NE(info.Vendor, std::string(12, '\0'));

  const auto& pnics = Read<ns1__ArrayOfPhysicalNic>(*session, host, VirtualWareRaw::HostNames::kConfigNetworkPnic);
  ASSERT_FALSE(pnics.PhysicalNic.empty());
  EXPECT_FALSE(pnics.PhysicalNic.front()->mac.empty());
  EXPECT_NE(VirtualWareRaw::MakeUuidFromStrings(pnics), VirtualWareRaw::MakeUuidFromText(""));

  const auto& network = Read<ns1__HostNetworkInfo>(*session, host, VirtualWareRaw::HostNames::kConfigNetwork);
  EXPECT_FALSE(VirtualWareRaw::MakePhysicalNicList(network).empty());
  EXPECT_FALSE(VirtualWareRaw::MakePortGroupList(network).empty());

  const ns1__ManagedObjectReference datastore = First(*session, host, VirtualWareRaw::HostNames::kDatastore);
  const auto& summary = Read<ns1__DatastoreSummary>(*session, datastore, VirtualWareRaw::DatastoreNames::kSummary);
  VirtualWareRaw::StorageSummary record;
  // Fills the record passed in, so the checks that follow read converted values and not the
  // server's own summary.
  VirtualWareRaw::ConvertStorageSummary(summary, record);
  EXPECT_FALSE(record.Name.empty());
  EXPECT_GT(record.CapacityMB, 0);
  EXPECT_TRUE(record.Accessible);
}

TEST_F(ClientPeerTest, AClonedSessionCarriesTheCookies) {
  ORVA_REQUIRE_PEER(Start(false));
  std::shared_ptr<VixSupp> session = Open();
  std::unique_ptr<VixSupp> clone = session->Clone();
  EXPECT_FALSE(Read<ns1__AboutInfo>(*clone, Ref("HostSystem", "ha-host"), "config.product").fullName.empty());
  EXPECT_FALSE(clone->TakeRelogonFlag());
  // The first two calls come from opening the session, the last two from the clone and its read. A
  // single Login in the list shows that the clone was accepted on the copied cookies; a second one
  // would mean it had logged in for itself.
  EXPECT_EQ(peer_.Calls(), (std::vector<std::string>{"RetrieveServiceContent", "Login", "RetrieveServiceContent",
                                                     "RetrieveProperties"}));
}

}  // namespace
}  // namespace VsphereTest
