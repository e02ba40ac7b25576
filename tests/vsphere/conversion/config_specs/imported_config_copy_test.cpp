// A configuration made from an import owns a deep copy of it: its values,
// typed devices and backings, typed extra values and file items stay after
// the reply's memory is freed (run under AddressSanitizer to see any read of
// the freed reply).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "soapH.h"
#include "vsphere/conversion/config_specs/vix_vm_config_spec.h"

namespace VsphereTest {
namespace {

using namespace VirtualWareRaw;

// An import as a reply leaves it: every object in the reply's context.
struct ImportReplyMemory {
  // The context owns each object allocated from it below, so releasing the context releases the
  // whole graph at once, as one reply would go. The struct itself deletes nothing singly.
  ImportReplyMemory() : context(soap_new1(SOAP_C_UTFSTRING)) {
    config = soap_new_ns1__VirtualMachineConfigSpec(context);
    config->name = soap_new_std__string(context);
    *config->name = "appliance \u00e9";
    config->memoryMB = soap_new_LONG64(context);
    *config->memoryMB = 2048;

    auto* backing = soap_new_ns1__VirtualDiskFlatVer2BackingInfo(context);
    backing->fileName = "[ds1] appliance/disk1.vmdk";
    auto* disk = soap_new_ns1__VirtualDisk(context);
    disk->key = -100;
    disk->capacityInKB = 1024;
    disk->backing = backing;
    // Both the backing and the disk hang on base-class pointers here. A copy made through the base
    // type would lose the disk's capacity and the backing's file name, which is what the casts in
    // the first test detect.
    auto* change = soap_new_ns1__VirtualDeviceConfigSpec(context);
    change->device = disk;
    config->deviceChange.push_back(change);

    auto* text = soap_new_xsd__string(context);
    text->__item = "true";
    auto* option = soap_new_ns1__OptionValue(context);
    option->key = "disk.EnableUUID";
    option->value = text;
    config->extraConfig.push_back(option);

    // The file item is not reachable from config, so a test has to hand it to
    // CreateVixVMConfigSpec separately.
    item = soap_new_ns1__OvfFileItem(context);
    item->deviceId = "/appliance/VirtualLsiLogicController0:0";
    item->path = "appliance-disk1.vmdk";
    item->size = soap_new_LONG64(context);
    *item->size = 1048576;
    item->create = true;
  }

  // The order matters: soap_destroy deletes the C++ objects and soap_end the remaining managed
  // data, and both need the context that soap_free then releases. Clearing the pointer keeps the
  // destructor from freeing twice. Afterwards config and item dangle and must not be read.
  void Free() {
    soap_destroy(context);
    soap_end(context);
    soap_free(context);
    context = nullptr;
  }

  // Covers a test that leaves early through a failed ASSERT, before its own call of Free().
  ~ImportReplyMemory() {
    if (context != nullptr) Free();
  }

  soap* context;
  ns1__VirtualMachineConfigSpec* config = nullptr;
  ns1__OvfFileItem* item = nullptr;
};

TEST(ImportedConfigCopyTest, KeepsValuesAndFileItemsAfterTheReplyIsFreed) {
  ImportReplyMemory reply;
  const std::unique_ptr<VixVMConfigSpec> copy = CreateVixVMConfigSpec(reply.config, {reply.item});
  ASSERT_NE(copy, nullptr);
  // Nothing of the copy points into the reply, whatever a later read finds.
  const ns1__VirtualMachineConfigSpec* config = copy->GetSpec();
  // These comparisons read reply.config, so they have to run before Free().
  EXPECT_NE(config->name, reply.config->name);
  ASSERT_EQ(config->deviceChange.size(), 1u);
  EXPECT_NE(config->deviceChange[0], reply.config->deviceChange[0]);
  // A null result would pass here as well; the lookup after Free() is the one that proves the item
  // was found. The text "disk1" occurs in the item's path but not in its deviceId.
  EXPECT_NE(copy->FindFileItem("disk1"), reply.item);
  reply.Free();

  ASSERT_NE(config->name, nullptr);
  EXPECT_EQ(*config->name, "appliance \u00e9");
  ASSERT_NE(config->memoryMB, nullptr);
  EXPECT_EQ(*config->memoryMB, 2048);

  const auto* disk = dynamic_cast<const ns1__VirtualDisk*>(config->deviceChange[0]->device);
  ASSERT_NE(disk, nullptr) << "the device keeps its type";
  EXPECT_EQ(disk->key, -100);
  EXPECT_EQ(disk->capacityInKB, 1024);
  const auto* backing = dynamic_cast<const ns1__VirtualDiskFlatVer2BackingInfo*>(disk->backing);
  ASSERT_NE(backing, nullptr) << "the backing keeps its type";
  EXPECT_EQ(backing->fileName, "[ds1] appliance/disk1.vmdk");

  ASSERT_EQ(config->extraConfig.size(), 1u);
  EXPECT_EQ(config->extraConfig[0]->key, "disk.EnableUUID");
  const auto* text = dynamic_cast<const xsd__string*>(config->extraConfig[0]->value);
  ASSERT_NE(text, nullptr) << "the extra value keeps its type";
  EXPECT_EQ(text->__item, "true");

  const ns1__OvfFileItem* item = copy->FindFileItem("disk1");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->deviceId, "/appliance/VirtualLsiLogicController0:0");
  EXPECT_EQ(item->path, "appliance-disk1.vmdk");
  ASSERT_NE(item->size, nullptr);
  EXPECT_EQ(*item->size, 1048576);
  EXPECT_TRUE(item->create);
}

TEST(ImportedConfigCopyTest, AnEmptyImportIsAnEmptyConfiguration) {
  // Neither a null configuration nor a null entry in the item list is an error: the result is
  // still an object with an empty spec. The null entry is not found as an item, even with an empty
  // search text.
  const std::unique_ptr<VixVMConfigSpec> copy = CreateVixVMConfigSpec(nullptr, {nullptr});
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetSpec()->name, nullptr);
  EXPECT_TRUE(copy->GetSpec()->deviceChange.empty());
  EXPECT_EQ(copy->FindFileItem(""), nullptr);
}

}  // namespace
}  // namespace VsphereTest
