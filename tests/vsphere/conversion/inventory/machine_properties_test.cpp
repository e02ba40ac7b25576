// The properties of a virtual machine as the machine view keeps them.

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "vsphere/conversion/inventory/view_objects.h"
#include "vsphere/conversion/inventory/vm_view_handlers.h"

namespace VsphereTest {
namespace {

using VirtualWareRaw::MachinesView;
using VirtualWareRaw::VirtualMachine;

// Feeds hand-built property values to the machine view's handlers and checks the resulting record,
// so each test can send wrong types, nulls and missing values.
class MachinePropertiesTest : public ::testing::Test {
 protected:
  // Uses a fresh view for each call, so nothing carries over between reads, and returns a copy
  // that outlives the view. at(0) throws if no machine was recorded, which fails the test instead
  // of reading past the end.
  VirtualMachine Read(const ViewObjects::Properties& properties) {
    MachinesView view;
    VirtualWareRaw::MakeVMViewContentsHandler(&view)({o_.Content("VirtualMachine", "vm-1", properties)});
    return view.machines.at(0);
  }

  // The card's class is what the handler tells adapter types apart by, so it is a template
  // argument; the label has no say in it.
  template <class CardType>
  ns1__VirtualDevice* Card(const std::string& label, const char* addressType, const std::string& mac) {
    auto* card = o_.New<CardType>();
    card->deviceInfo = o_.New<ns1__Description>();
    card->deviceInfo->label = label;
    card->addressType = OptionalText(addressType);
    card->macAddress = OptionalText(mac.c_str());
    return card;
  }

  // The backing may be null, which stands for a disk that reports no file.
  ns1__VirtualDevice* Disk(ns1__VirtualDeviceBackingInfo* backing) {
    auto* disk = o_.New<ns1__VirtualDisk>();
    disk->backing = backing;
    return disk;
  }

  ns1__VirtualDeviceBackingInfo* Flat(const std::string& file, const std::string& mode) {
    auto* backing = o_.New<ns1__VirtualDiskFlatVer2BackingInfo>();
    backing->fileName = file;
    backing->diskMode = mode;
    return backing;
  }

  // Optional text fields are pointers here: null means the server did not send the field, which
  // differs from an empty text. The copy belongs to the pool, so the caller does not free it.
  std::string* OptionalText(const char* text) {
    if (text == nullptr) return nullptr;
    auto* copy = o_.New<std::string>();
    *copy = text;
    return copy;
  }

  // Both modes are optional, so a test can leave out either one and see whether the disk is still
  // listed.
  ns1__VirtualDeviceBackingInfo* Raw(const std::string& file, const char* compatibility, const char* mode) {
    auto* backing = o_.New<ns1__VirtualDiskRawDiskMappingVer1BackingInfo>();
    backing->fileName = file;
    backing->compatibilityMode = OptionalText(compatibility);
    backing->diskMode = OptionalText(mode);
    return backing;
  }

  ViewObjects o_;
};

TEST_F(MachinePropertiesTest, DevicesGiveNetworkCardsAndDiskFiles) {
  auto* devices = o_.New<ns1__ArrayOfVirtualDevice>();
  // Two of the three cards are kept, since the plain base class names no adapter type. Three of
  // the six disks are kept: a raw mapping lacking its disk mode or its compatibility mode is left
  // out, as is a disk without backing. The null device at the end must be skipped without a crash.
  devices->VirtualDevice = {Card<ns1__VirtualE1000>("Network adapter 1", "manual", "00:50:56:00:00:01"),
                            Card<ns1__VirtualVmxnet3>("Network adapter 2", "generated", "00:50:56:00:00:02"),
                            Card<ns1__VirtualEthernetCard>("base type", "manual", "x"),
                            Disk(Flat("[ds] a.vmdk", "independent_nonpersistent")),
                            Disk(Raw("[ds] p.vmdk", "physicalMode", "persistent")),
                            Disk(Raw("[ds] v.vmdk", "virtualMode", "independent_persistent")),
                            Disk(Raw("[ds] none.vmdk", "virtualMode", nullptr)),
                            Disk(Raw("[ds] odd.vmdk", nullptr, "persistent")),
                            Disk(nullptr), nullptr};
  const VirtualMachine machine = Read({{"config.hardware.device", devices}});
  ASSERT_EQ(machine.networkAdapters.size(), 2u);
  EXPECT_EQ(machine.networkAdapters[0].label, "Network adapter 1");
  EXPECT_EQ(machine.networkAdapters[0].macAddress, "00:50:56:00:00:01");
  EXPECT_EQ(machine.networkAdapters[0].type, VirtualWareRaw::NetworkAdapterType::E1000);
  // A generated address is not kept, although the adapter itself is listed; the manual address of
  // the first card is.
  EXPECT_EQ(machine.networkAdapters[1].macAddress, "");
  EXPECT_EQ(machine.networkAdapters[1].type, VirtualWareRaw::NetworkAdapterType::VMXNet3);
  // The number beside the file comes from the modes: independent_nonpersistent on a flat file
  // gives 3, while physicalMode with persistent and virtualMode with independent_persistent both
  // give 2. The list keeps device order.
  EXPECT_EQ(machine.diskFiles, (std::vector<VirtualWareRaw::VirtualMachineDiskFile>{
                                   {"[ds] a.vmdk", 3}, {"[ds] p.vmdk", 2}, {"[ds] v.vmdk", 2}}));
}

TEST_F(MachinePropertiesTest, ValuesOfTheirTypesAndDefaultsOtherwise) {
  auto* power = o_.New<ns1__VirtualMachinePowerState_>();
  power->__item = ns1__VirtualMachinePowerState__poweredOff;
  auto* tools = o_.New<ns1__VirtualMachineToolsStatus_>();
  tools->__item = ns1__VirtualMachineToolsStatus__toolsOld;
  auto* memory = o_.New<xsd__int>();
  memory->__item = 4096;
  auto* committed = o_.New<xsd__long>();
  // 2 to the power of 40 does not fit in 32 bits, so a narrowing anywhere on the way to the record
  // would show.
  committed->__item = 1LL << 40;
  auto* values = o_.New<ns1__ArrayOfCustomFieldValue>();
  auto* value = o_.New<ns1__CustomFieldStringValue>();
  value->key = 7;
  value->value = "tag";
  // The second entry is of the base class, which carries no string value, so it is left out of the
  // record.
  values->CustomFieldValue = {value, o_.New<ns1__CustomFieldValue>()};
  auto* options = o_.New<ns1__ArrayOfOptionValue>();
  // The key a comes twice to show which value wins, and b reuses the integer object to give an
  // option whose value is not text.
  for (const auto& [key, text] : std::vector<std::pair<std::string, xsd__anyType*>>{
           {"a", o_.Text("1")}, {"a", o_.Text("2")}, {"b", memory}}) {
    auto* option = o_.New<ns1__OptionValue>();
    option->key = key;
    option->value = text;
    options->OptionValue.push_back(option);
  }
  const VirtualMachine machine = Read({{"name", o_.Text("a%2Fb")},
                                       {"runtime.powerState", power},
                                       {"guest.toolsStatus", tools},
                                       {"config.hardware.memoryMB", memory},
                                       {"config.hardware.numCPU", o_.Text("not a number")},
                                       {"summary.storage.committed", committed},
                                       {"value", values},
                                       {"config.extraConfig", options},
                                       {"config.template", o_.Flag(true)},
                                       {"config.flags.faultToleranceType", o_.Text("1")},
                                       {"resourcePool", o_.Ref("ResourcePool", "rp-1")}});
  // Percent escapes in names are decoded: %2F becomes a slash.
  EXPECT_EQ(machine.name, L"a/b");
  EXPECT_EQ(machine.powerState, 2);
  EXPECT_TRUE(machine.guest.toolsOld);
  EXPECT_FALSE(machine.guest.toolsCurrent);
  EXPECT_EQ(machine.memoryMB, 4096);
  // A text arrived where an integer is expected. The value is ignored and the default 0 stays; no
  // error is raised.
  EXPECT_EQ(machine.cpuCount, 0);
  // This property was not sent at all, so its default is 1, not 0. The connection state below is
  // likewise unsent and defaults to 4.
  EXPECT_EQ(machine.coresPerSocket, 1);
  EXPECT_EQ(machine.committedStorage, 1LL << 40);
  EXPECT_EQ(machine.customValues, (std::vector<std::pair<std::int32_t, std::wstring>>{{7, L"tag"}}));
  // For a repeated key the first value stays. A value that is not text keeps its key with an empty
  // string.
  EXPECT_EQ(machine.extraConfig, (std::map<std::wstring, std::wstring>{{L"a", L"1"}, {L"b", L""}}));
  EXPECT_TRUE(machine.isTemplate);
  EXPECT_EQ(machine.faultToleranceType, 2);
  EXPECT_EQ(machine.resourcePoolId, "rp-1");
  EXPECT_EQ(machine.connectionState, 4);
}

TEST_F(MachinePropertiesTest, LaterValuesReplaceListsAndAnEmptyFaultToleranceResetsTheRole) {
  MachinesView view;
  auto info = o_.New<ns1__FaultToleranceConfigInfo>();
  info->role = 1;
  // The outer list has one entry per network card, the inner one holds that card's addresses.
  const auto nics = [&](std::vector<std::vector<std::string>> addresses) {
    auto* array = o_.New<ns1__ArrayOfGuestNicInfo>();
    for (auto& list : addresses) {
      auto* nic = o_.New<ns1__GuestNicInfo>();
      nic->ipAddress = list;
      array->GuestNicInfo.push_back(nic);
    }
    return array;
  };
  VirtualWareRaw::MakeVMViewContentsHandler(&view)(
      {o_.Content("VirtualMachine", "vm-1",
                  {{"config.ftInfo", info}, {"guest.net", nics({{"10.0.0.1", "fe80::1"}, {"10.0.0.2"}})}})});
  EXPECT_EQ(view.machines[0].faultToleranceRole, 1);
  // The addresses of all cards go into one list, in card order and then address order, with no
  // mark of which card they came from.
  EXPECT_EQ(view.machines[0].guest.ipAddresses, (std::vector<std::string>{"10.0.0.1", "fe80::1", "10.0.0.2"}));

  // The same view takes the update, so the machine is found by its id and changed in place. A null
  // ftInfo sets the role back to 0, and the new guest.net replaces the three earlier addresses
  // instead of adding to them.
  VirtualWareRaw::MakeVMViewUpdatesHandler(&view)(o_.Set({o_.Update(
      ns1__ObjectUpdateKind__modify, "VirtualMachine", "vm-1",
      {{"config.ftInfo", nullptr}, {"guest.net", nics({{"192.168.1.1"}})}})}));
  EXPECT_EQ(view.machines[0].faultToleranceRole, 0);
  EXPECT_EQ(view.machines[0].guest.ipAddresses, (std::vector<std::string>{"192.168.1.1"}));
}

TEST_F(MachinePropertiesTest, GuestIdentifierGivesTheOwnGuestOsValue) {
  const struct {
    const char* identifier;
    std::int32_t guestOs;
  } cases[] = {{"windows9_64Guest", 70}, {"win2000ProGuest", 5}, {"newerServersGuest", 0}, {"", 0}};
  for (const auto& test : cases) {
    EXPECT_EQ(Read({{"config.guestId", o_.Text(test.identifier)}}).guest.guestOs, test.guestOs) << test.identifier;
  }
  // A value of another type counts like an unknown identifier and gives 0 as well.
  EXPECT_EQ(Read({{"config.guestId", o_.Flag(true)}}).guest.guestOs, 0);
}

TEST_F(MachinePropertiesTest, AnAnnotationThatIsNotUtf8IsAnError) {
  MachinesView view;
  // 0xC3 opens a two-byte UTF-8 sequence, and the byte that should follow is missing, so the
  // conversion to wide text fails.
  EXPECT_THROW(VirtualWareRaw::MakeVMViewContentsHandler(&view)(
                   {o_.Content("VirtualMachine", "vm-1", {{"config.annotation", o_.Text("\xC3")}})}),
               Common::Error);
  // The error leaves the view without a half-filled machine.
  EXPECT_TRUE(view.machines.empty());
}

}  // namespace
}  // namespace VsphereTest
