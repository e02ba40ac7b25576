// The configuration of a creation built from a template's parameters against
// the host's config options, on a stand-in server: what depends on the API
// version, the hardware version compared as text, the boot disk, the extra
// configuration, the order and keys of the devices, and the failures that
// leave the base spec untouched.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "soapH.h"
#include "support/error_code.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/stand_in_session.h"
#include "vsphere/conversion/device_specs/disk_adders.h"
#include "vsphere/conversion/config_specs/cached_vm_config_spec.h"
#include "vsphere/vm/creation_replies.h"
#include "vsphere/vm/sent_config.h"

namespace VsphereTest {
namespace {

using namespace VirtualWareRaw;

// Builds a CachedVMConfigSpec from the parameters in params_ and inspects the resulting native
// spec. Construction reads the pool's owner and its environment browser, then queries the config
// options, and writes its result into the base_ it was given. The replies must therefore be queued
// in that order, which Build does for the two reads, while the constructor of the fixture supplies
// a standing answer for the query. A test that builds more than once replaces base_ when fields of
// the earlier build would disturb its checks.
class CachedVMConfigSpecTest : public ::testing::Test {
 protected:
  CachedVMConfigSpecTest()
      : server_(SessionReplies({{"QueryConfigOption", ConfigOptionReply()}})),
        session_(OpenSession(server_, std::make_shared<RecordingWaitClock>())) {
    pool_.type = "ResourcePool";
    pool_.__item = "resgroup-1";
    params_.Name = L"web01";
    params_.StorageName = "ds1";
    params_.HostId = "ha-host";
  }

  // Answers the owner and browser reads of the next construction.
  void ExpectPropertyReads() { server_.Queue("RetrieveProperties", {PoolOwnerReply(), EnvironmentBrowserReply()}); }

  std::unique_ptr<CachedVMConfigSpec> Build(VixApiVersion version = {7, 0, 0}, const ExtraConfiguration& extra = {}) {
    // Must come before the construction, because the constructor itself sends the reads.
    ExpectPropertyReads();
    return std::make_unique<CachedVMConfigSpec>(*session_, version, pool_, params_, extra, base_);
  }

  SoapStandIn server_;
  std::unique_ptr<VixSupp> session_;
  ns1__ManagedObjectReference pool_;
  VMParameters params_;
  std::shared_ptr<VixVMConfigSpec> base_ = CreateVixVMConfigSpec();
};

TEST_F(CachedVMConfigSpecTest, IdentityAndResourcesAndTheQueryForTheHost) {
  params_.MemoryMB = 2048;
  params_.Processors = 4;
  params_.ProcessorCores = 2;
  params_.FirmwareType = 1;
  params_.ChangeBlockTracking = true;
  params_.Annotation = L"notes \u00e9";
  auto spec = Build();
  const ns1__VirtualMachineConfigSpec& sent = *spec->GetSpec();
  // These fields are pointers that are null when not sent, so they are checked before the
  // comparisons read through them.
  ASSERT_TRUE(sent.name && sent.annotation && sent.guestId && sent.files && sent.files->vmPathName);
  EXPECT_EQ(*sent.name, "web01");
  // The wide text is sent as UTF-8: U+00E9 becomes the two bytes C3 A9.
  EXPECT_EQ(*sent.annotation, "notes \xc3\xa9");
  EXPECT_EQ(*sent.guestId, "otherGuest");
  // Just the datastore in brackets, made from StorageName, without a folder or file name.
  EXPECT_EQ(*sent.files->vmPathName, "[ds1]");
  EXPECT_EQ(*sent.memoryMB, 2048);
  EXPECT_EQ(*sent.numCPUs, 4);
  EXPECT_TRUE(*sent.changeTrackingEnabled);
  EXPECT_EQ(CallsAfterLogIn(server_),
            (std::vector<std::string>{"RetrieveProperties", "RetrieveProperties", "QueryConfigOption"}));
  // The last request is the config option query; it must name the browser found by the second read
  // and the host from params_.
  const std::string query = server_.LastRequest();
  EXPECT_NE(query.find(">ha-env-browser<"), std::string::npos);
  EXPECT_NE(query.find("type=\"HostSystem\">ha-host<"), std::string::npos);
}

TEST_F(CachedVMConfigSpecTest, CoresAndFirmwareOnlyFromApiFive) {
  params_.FirmwareType = 1;
  params_.ProcessorCores = 2;
  const struct {
    std::int32_t major;
    bool sent;
  } cases[] = {{4, false}, {5, true}, {7, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.major);
    // A fresh base for each version, so a field set by an earlier case cannot pass for one set by
    // this build.
    base_ = CreateVixVMConfigSpec();
    auto spec = Build({c.major, 0, 0});
    EXPECT_EQ(spec->GetSpec()->numCoresPerSocket != nullptr, c.sent);
    EXPECT_EQ(spec->GetSpec()->firmware != nullptr, c.sent);
    if (c.sent) {
      EXPECT_EQ(*spec->GetSpec()->numCoresPerSocket, 2);
      EXPECT_EQ(*spec->GetSpec()->firmware, "efi");
    }
  }
}

TEST_F(CachedVMConfigSpecTest, HardwareVersionIsSentWhenTheHostsVersionIsNotSmallerAsText) {
  const struct {
    const char* wanted;
    const char* offered;
    bool sent;
  } cases[] = {{"vmx-11", "vmx-13", true}, {"vmx-11", "vmx-10", false}, {"vmx-11", "vmx-9", true}, {"", "vmx-13", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.wanted) + " against " + c.offered);
    // Takes the place of the fixture's standing answer for the next query.
    server_.Queue("QueryConfigOption", {ConfigOptionReply(c.offered)});
    params_.HardwareVersion = c.wanted;
    base_ = CreateVixVMConfigSpec();
    auto spec = Build();
    ASSERT_EQ(spec->GetSpec()->version != nullptr, c.sent);
    if (c.sent) {
      EXPECT_EQ(*spec->GetSpec()->version, c.wanted);
    }
  }
}

TEST_F(CachedVMConfigSpecTest, TheBootDiskIsNamedOnlyWhenDisksSitOnSeveralBusKinds) {
  params_.BootableDisk = {ControllerType::SCSI, 0, 0};
  params_.ScsiDisks = {{1024, 0, 0, "[ds1]", 0}};
  auto onlyScsi = Build();
  EXPECT_EQ(onlyScsi->GetSpec()->bootOptions, nullptr);

  base_ = CreateVixVMConfigSpec();
  params_.IdeDisks = {{1024, 0, 0, "[ds1]", 0}};
  // The boot disk, bus 0 and unit 0, is listed second on purpose: it has to be found by its
  // address and not by its place in the list.
  params_.ScsiDisks = {{1024, 0, 1, "[ds1]", 0}, {1024, 0, 0, "[ds1]", 0}};
  auto mixed = Build();
  const ns1__VirtualMachineBootOptions* boot = mixed->GetSpec()->bootOptions;
  ASSERT_NE(boot, nullptr);
  ASSERT_EQ(boot->bootOrder.size(), 1u);
  const auto* disk = dynamic_cast<const ns1__VirtualMachineBootOptionsBootableDiskDevice*>(boot->bootOrder.front());
  ASSERT_NE(disk, nullptr);
  // The temporary key of the SCSI disk at bus 0, unit 0; the boot entry refers to the new disk by
  // it.
  EXPECT_EQ(disk->deviceKey, -2000);
  SentConfig sent(*mixed->GetSpec());
  ASSERT_NE(sent.Spec(), nullptr);
  ASSERT_NE(sent.Spec()->bootOptions, nullptr);
  // bootOrder holds base class pointers, so the name of the derived type has to appear in the XML
  // for the disk key to keep its meaning.
  EXPECT_NE(sent.Xml().find("VirtualMachineBootOptionsBootableDiskDevice"), std::string::npos);
}

TEST_F(CachedVMConfigSpecTest, ExtraConfigurationReplacesTheBasesInKeyOrder) {
  ns1__OptionValue stale;
  stale.key = "stale";
  base_->GetSpec()->extraConfig.push_back(&stale);
  // An empty extra configuration still replaces the base's list, so the stale entry goes.
  auto empty = Build();
  EXPECT_TRUE(empty->GetSpec()->extraConfig.empty());

  // Given as b, a and expected as a, b. The value U+00FC arrives as the UTF-8 bytes C3 BC in an
  // xsd__string.
  auto spec = Build({7, 0, 0}, {{L"b.key", L"\u00fc"}, {L"a.key", L"1"}});
  const auto& options = spec->GetSpec()->extraConfig;
  ASSERT_EQ(options.size(), 2u);
  EXPECT_EQ(options[0]->key, "a.key");
  EXPECT_EQ(options[1]->key, "b.key");
  const auto* value = dynamic_cast<const xsd__string*>(options[1]->value);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->__item, "\xc3\xbc");
}

// Controllers come before the disks that refer to their temporary keys;
// devices hang on the default devices' controllers.
TEST_F(CachedVMConfigSpecTest, DevicesInOrderOnTheDefaultControllers) {
  params_.NetAdapters = {{NetworkAdapterType::E1000, "VM Network", "", 0, true}};
  params_.CDRoms = {{3, "", 1, 0}};
  params_.SCSIControllers = {{ScsiControllerType::Paravirtual, 1}};
  params_.ScsiDisks = {{1024, 1, 0, "[ds1]", 3}};
  params_.VideoCards = {{std::nullopt, 4096, 0}};
  params_.ScsiAttachedDisks = {{VixAddDeviceSpec::kAttachDependent, 10, 1, 1, "[ds1] old.vmdk"}};
  auto spec = Build();
  std::vector<int> keys, controllerKeys;
  for (const ns1__VirtualDeviceConfigSpec* change : spec->GetSpec()->deviceChange) {
    keys.push_back(change->device->key);
    // 0 marks a device without a controller key; none of the expected entries has it.
    controllerKeys.push_back(change->device->controllerKey ? *change->device->controllerKey : 0);
  }
  // In order: video card, network adapter, CD-ROM, SCSI controller, new disk, attached disk. The
  // disk keys fit -2000 - 16 * bus - unit: bus 1 gives -2016 for unit 0 and -2017 for unit 1. Both
  // disks name the new controller's key, -1001.
  EXPECT_EQ(keys, (std::vector<int>{-500, -4000, -3002, -1001, -2016, -2017}));
  EXPECT_EQ(controllerKeys, (std::vector<int>{100, 100, 201, 100, -1001, -1001}));
}

TEST_F(CachedVMConfigSpecTest, FailuresLeaveTheBaseSpecUntouched) {
  // The owner read finds no value and ends the construction, so one reply is enough. The spec is
  // constructed directly because Build would queue the good replies as well.
  server_.Queue("RetrieveProperties", {PropertiesReply("ResourcePool", "resgroup-1", "")});
  // Gives the build a device to add, so the empty deviceChange at the end shows that nothing was
  // written before the failure.
  params_.NetAdapters = {{NetworkAdapterType::E1000, "VM Network", "", 0, true}};
  try {
    CachedVMConfigSpec spec(*session_, {7, 0, 0}, pool_, params_, {}, base_);
    FAIL() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), kPropertyErrorCode);
  }
  EXPECT_EQ(base_->GetSpec()->name, nullptr);

  ExpectPropertyReads();
  // The reads succeed this time and the query is refused; the error names the machine and keeps
  // the fault as its cause.
  server_.Queue("QueryConfigOption", {FaultReply(FaultDetail("RuntimeFaultFault", "RuntimeFault"))});
  try {
    CachedVMConfigSpec spec(*session_, {7, 0, 0}, pool_, params_, {}, base_);
    FAIL() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), kCreateVMErrorCode);
    EXPECT_NE(error.GetText().find(L"web01"), std::wstring::npos);
    EXPECT_TRUE(error.GetCause().IsSet());
  }
  EXPECT_EQ(base_->GetSpec()->name, nullptr);
  EXPECT_TRUE(base_->GetSpec()->deviceChange.empty());
}

TEST_F(CachedVMConfigSpecTest, AddDeviceIsReportedAndStillAdded) {
  auto spec = Build();
  // Starts after Build, so it counts just the report of the AddDevice call.
  ConfigAssertCounter asserts;
  spec->AddDevice(MakeSATAAdder({}, 0));
  EXPECT_EQ(asserts.Reports(), 1);
  // params_ lists no devices, so the one entry is the added device, and it is found in the base
  // spec that was passed in.
  EXPECT_EQ(base_->GetSpec()->deviceChange.size(), 1u);
}

TEST(VixVMConfigSpecTest, FileItemsByPathAndCopiedSpecs) {
  ns1__OvfFileItem first, second;
  first.path = "disk-0.vmdk";
  second.path = "web-disk-0.vmdk";
  ns1__VirtualMachineConfigSpec imported;
  std::string name = "imported";
  imported.name = &name;
  // The list may hold null entries; the lookups below pass over the one at its front.
  auto spec = CreateVixVMConfigSpec(&imported, {nullptr, &first, &second});
  ASSERT_NE(spec->FindFileItem("disk-0"), nullptr);
  // Part of a path is enough. "disk-0" also occurs inside "web-disk-0.vmdk", but the item returned
  // is "disk-0.vmdk".
  EXPECT_EQ(spec->FindFileItem("disk-0")->path, "disk-0.vmdk");
  ASSERT_NE(spec->FindFileItem("web-"), nullptr);
  EXPECT_EQ(spec->FindFileItem("web-")->path, "web-disk-0.vmdk");
  EXPECT_EQ(spec->FindFileItem("nothing"), nullptr);
  EXPECT_EQ(CreateVixVMConfigSpec()->FindFileItem("disk"), nullptr);
  ASSERT_NE(spec->GetSpec()->name, nullptr);
  EXPECT_EQ(*spec->GetSpec()->name, "imported");
}

}  // namespace
}  // namespace VsphereTest
