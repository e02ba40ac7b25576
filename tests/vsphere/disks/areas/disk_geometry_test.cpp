// A disk file's geometry: asked in the standalone host's one datacenter, or
// on a vCenter in the datacenter of the machine's host.

#include <gtest/gtest.h>

#include "vsphere/disks/areas/disk_areas_host.h"
#include "vsphere/disks/areas/vix_disk_areas.h"
#include "vsphere/connection/vix_error_codes.h"

namespace VsphereTest {
namespace {

using VirtualWareRaw::DiskGeometry;
using VirtualWareRaw::VixDiskAreas;

// Checks which datacenter VixDiskAreas names when it asks for a disk file's geometry, and that the
// numbers of the reply reach DiskGeometry. Every test builds its own host, because the
// constructor's flag decides between a standalone host and a vCenter, and then inspects the
// requests the server recorded. The standalone case allows exactly one call after log-in, while a
// vCenter needs the machine's host before the geometry can be asked.
TEST(DiskGeometryTest, AStandaloneHostIsAskedInItsOwnDatacenterWithoutLookingForTheHost) {
  DiskAreasHost host;
  VixDiskAreas areas("vm-1", "snapshot-1", host.Session(), nullptr);
  const DiskGeometry geometry = areas.GetDiskGeometry("[local1] vm/a.vmdk");
  EXPECT_EQ(geometry.Cylinders, 16383);
  EXPECT_EQ(geometry.Heads, 300);
  EXPECT_EQ(geometry.Sectors, 63);
  EXPECT_EQ(CallsAfterLogIn(host.Server()), std::vector<std::string>{"QueryVirtualDiskGeometry"});
  const std::string request = host.Server().RequestsOf("QueryVirtualDiskGeometry").back();
  EXPECT_TRUE(HasText(request, SentReferenceElement("_this", "VirtualDiskManager", "ha-vdiskmanager"))) << request;
  EXPECT_TRUE(HasText(request, "<ns1:name>[local1] vm/a.vmdk</ns1:name>"));
  EXPECT_TRUE(HasText(request, SentReferenceElement("datacenter", "Datacenter", "ha-datacenter")));
}

TEST(DiskGeometryTest, AVCenterAsksInTheDatacenterOfTheMachinesHost) {
  DiskAreasHost host(true);
  VixDiskAreas areas("vm-1", "snapshot-1", host.Session(), nullptr);
  EXPECT_EQ(areas.GetDiskGeometry("[local1] vm/a.vmdk").Cylinders, 16383);
  const std::string request = host.Server().RequestsOf("QueryVirtualDiskGeometry").back();
  // The host runs vm-1 on host-1 in datacenter-2, so this id shows that the datacenter came from
  // the machine's host and not from the fixed ha-datacenter of the standalone case.
  EXPECT_TRUE(HasText(request, SentReferenceElement("datacenter", "Datacenter", "datacenter-2"))) << request;
}

TEST(DiskGeometryTest, AVCenterMachineWithoutAKnownHostIsHostNotFound) {
  DiskAreasHost host(true);
  // vm-2 has no runtime.host on this host.
  VixDiskAreas areas("vm-2", "snapshot-1", host.Session(), nullptr);
  try {
    areas.GetDiskGeometry("[local1] vm/a.vmdk");
    FAIL() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), VirtualWareRaw::kHostNotFoundErrorCode);
  }
  // The missing host must stop the call before the geometry request goes out.
  EXPECT_TRUE(host.Server().RequestsOf("QueryVirtualDiskGeometry").empty());
}

}  // namespace
}  // namespace VsphereTest
