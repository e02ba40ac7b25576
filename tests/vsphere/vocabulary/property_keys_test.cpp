// Property keys are named by their kind of object: repeated texts are
// separate constants, and texts keep their exact case.

#include <gtest/gtest.h>

#include "vsphere/vocabulary/property_keys.h"

namespace VsphereTest {
namespace {

using namespace VirtualWareRaw;

TEST(PropertyKeysTest, RepeatedTextsAreSeparateConstantsOfTheirKinds) {
  EXPECT_EQ(KeyPairKeys::Type, L"Type");
  EXPECT_EQ(ScsiControllerKeys::Type, L"Type");
  EXPECT_EQ(UsbControllerKeys::Type, L"Type");
  EXPECT_EQ(FloppyKeys::ClientDevice, CdDriveKeys::ClientDevice);
  EXPECT_EQ(VirtualMachineKeys::Storage, HardDiskKeys::Storage);
}

TEST(PropertyKeysTest, TextsKeepTheirCaseAndSeparators) {
  EXPECT_EQ(NetworkAdapterKeys::IpAddress, L"IpAddress");
  EXPECT_EQ(VirtualMachineKeys::IPAddress, L"IPAddress");
  EXPECT_EQ(NotaryKeys::ForensicDataFolder, L"Quorbel\\Halvern Guard\\Forensic data");
  EXPECT_EQ(InventoryKeys::oVirtVMCustomProperties, L"oVirtVMCustomProperties");
  EXPECT_EQ(VirtualMachineKeys::HighAvailabilityResumeBehaviuor, L"HighAvailabilityResumeBehaviuor");
}

}  // namespace
}  // namespace VsphereTest
