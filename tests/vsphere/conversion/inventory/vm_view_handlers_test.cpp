// The machine view built from results and kept by updates, with the derived
// compute-resource names and datacenter ids.

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "vsphere/conversion/inventory/view_objects.h"
#include "vsphere/conversion/inventory/vm_view_handlers.h"

namespace VsphereTest {
namespace {

using VirtualWareRaw::MachinesView;

// All tests here work on records made by o_, and the two that need a realistic tree share
// Inventory. Its entries list parents before their children. To find the datacenter of a machine
// the code has to climb parent references, for example vm-2 to h-b, cl-b, sub2, sub1, hf and then
// dc.
class VmViewTest : public ::testing::Test {
 protected:
  // Datacenter dc with host folder hf, a standalone compute resource cr-a
  // (host h-a) in hf, and a cluster cl-b (host h-b) two folders deeper.
  std::vector<ns1__ObjectContent*> Inventory() {
    // vm-3 runs on h-x, which is deliberately in no entry of this list, so its climb cannot even
    // start. Only cl-b carries a host property; cr-a is tied to h-a just by the parent reference
    // of the host.
    return {o_.Content("Folder", "root", {{"name", o_.Text("Datacenters")}}),
            o_.Content("Datacenter", "dc", {{"name", o_.Text("DC")}, {"parent", o_.Ref("Folder", "root")}}),
            o_.Content("Folder", "hf", {{"name", o_.Text("host")}, {"parent", o_.Ref("Datacenter", "dc")}}),
            o_.Content("Folder", "sub1", {{"name", o_.Text("s1")}, {"parent", o_.Ref("Folder", "hf")}}),
            o_.Content("Folder", "sub2", {{"name", o_.Text("s2")}, {"parent", o_.Ref("Folder", "sub1")}}),
            o_.Content("ComputeResource", "cr-a", {{"name", o_.Text("Alone")}, {"parent", o_.Ref("Folder", "hf")}}),
            o_.Content("ClusterComputeResource", "cl-b",
                       {{"name", o_.Text("Cluster")}, {"parent", o_.Ref("Folder", "sub2")},
                        {"host", o_.Refs("HostSystem", {"h-b"})}}),
            o_.Content("HostSystem", "h-a", {{"name", o_.Text("a")}, {"parent", o_.Ref("ComputeResource", "cr-a")}}),
            o_.Content("HostSystem", "h-b",
                       {{"name", o_.Text("b")}, {"parent", o_.Ref("ClusterComputeResource", "cl-b")}}),
            o_.Content("VirtualMachine", "vm-1", {{"name", o_.Text("one")}, {"runtime.host", o_.Ref("HostSystem", "h-a")}}),
            o_.Content("VirtualMachine", "vm-2", {{"name", o_.Text("two")}, {"runtime.host", o_.Ref("HostSystem", "h-b")}}),
            o_.Content("VirtualMachine", "vm-3", {{"name", o_.Text("lost")}, {"runtime.host", o_.Ref("HostSystem", "h-x")}})};
  }

  // The handler writes through the pointer it was given, here to a local. A test that goes on
  // changing the view therefore has to make its next handler on its own copy, as
  // UpdatesEnterModifyAndLeave does.
  MachinesView Filled() {
    MachinesView view;
    VirtualWareRaw::MakeVMViewContentsHandler(&view)(Inventory());
    return view;
  }

  ViewObjects o_;
};

TEST_F(VmViewTest, MachinesGetTheirComputeResourceAndTheDatacenterAboveAnyFolders) {
  const MachinesView view = Filled();
  ASSERT_EQ(view.machines.size(), 3u);
  // The four are root, hf, sub1 and sub2; the datacenter entry is not counted as a folder.
  EXPECT_EQ(view.folders.size(), 4u);
  EXPECT_EQ(view.machines[0].computeResourceName, L"Alone");
  EXPECT_EQ(view.machines[0].datacenterId, "dc");
  EXPECT_EQ(view.machines[1].computeResourceName, L"Cluster");
  EXPECT_EQ(view.machines[1].datacenterId, "dc");
  // The unknown host h-x leaves both derived fields empty, yet the machine itself stays in the
  // view.
  EXPECT_EQ(view.machines[2].computeResourceName, L"");
  EXPECT_EQ(view.machines[2].datacenterId, "");
  ASSERT_EQ(view.computeResources.size(), 2u);
  EXPECT_FALSE(view.computeResources[0].isCluster);
  EXPECT_TRUE(view.computeResources[1].isCluster);
  EXPECT_EQ(view.computeResources[1].hostIds, (std::vector<std::string>{"h-b"}));
}

TEST_F(VmViewTest, UpdatesEnterModifyAndLeave) {
  MachinesView view = Filled();
  auto apply = VirtualWareRaw::MakeVMViewUpdatesHandler(&view);
  // One call carries seven updates, and their order matters to the checks below: vm-1 moves to h-b
  // while the cluster is still called Cluster, and the rename comes after it.
  apply(o_.Set({
      // Moving a machine moves its derived fields at the end of the set.
      o_.Update(ns1__ObjectUpdateKind__modify, "VirtualMachine", "vm-1", {{"runtime.host", o_.Ref("HostSystem", "h-b")}}),
      // A cluster renamed stays a cluster.
      o_.Update(ns1__ObjectUpdateKind__modify, "ClusterComputeResource", "cl-b", {{"name", o_.Text("Renamed")}}),
      // Only assign changes count.
      o_.Update(ns1__ObjectUpdateKind__modify, "VirtualMachine", "vm-2", {{"name", o_.Text("gone")}},
                ns1__PropertyChangeOp__remove),
      o_.Update(ns1__ObjectUpdateKind__enter, "VirtualApp", "va-1", {{"name", o_.Text("app")}}),
      o_.Update(ns1__ObjectUpdateKind__leave, "HostSystem", "h-a", {}),
      // Unknown ids and types are ignored.
      o_.Update(ns1__ObjectUpdateKind__leave, "VirtualMachine", "vm-404", {}),
      o_.Update(ns1__ObjectUpdateKind__modify, "Network", "net-1", {{"name", o_.Text("x")}}),
  }));
  // Reading Renamed rather than Cluster shows that the name was derived after the last update of
  // the set, not while vm-1 was being changed.
  EXPECT_EQ(view.machines[0].computeResourceName, L"Renamed");
  EXPECT_EQ(view.machines[0].hostId, "h-b");
  // The change named "gone" came with the remove operation, so the old name stands.
  EXPECT_EQ(view.machines[1].name, L"two");
  EXPECT_TRUE(view.computeResources[1].isCluster);
  ASSERT_EQ(view.resourcePools.size(), 1u);
  // A VirtualApp entering is kept among the resource pools and told apart by the isVApp flag.
  EXPECT_TRUE(view.resourcePools[0].isVApp);
  ASSERT_EQ(view.hosts.size(), 1u);
  EXPECT_EQ(view.hosts[0].id, "h-b");
  // The leave of vm-404 matched no id and took no other machine with it.
  EXPECT_EQ(view.machines.size(), 3u);

  // A machine on a host that left keeps what it had.
  apply(o_.Set({o_.Update(ns1__ObjectUpdateKind__modify, "VirtualMachine", "vm-2", {{"runtime.host", o_.Ref("HostSystem", "h-a")}})}));
  // The host id follows the update, but h-a left in the first set, so there is no compute resource
  // to derive from. The name stays at Renamed, which vm-2 got when the cluster was renamed.
  EXPECT_EQ(view.machines[1].computeResourceName, L"Renamed");
  EXPECT_EQ(view.machines[1].hostId, "h-a");
  // An empty set still completes.
  apply(nullptr);
}

TEST_F(VmViewTest, AFolderLoopFromTheServerDoesNotHoldTheClimb) {
  MachinesView view;
  // The climb goes vm, h, cr, f1, f2 and back to f1 without ever meeting a datacenter. The call
  // has to return all the same, or this test would hang.
  VirtualWareRaw::MakeVMViewContentsHandler(&view)(
      {o_.Content("Folder", "f1", {{"parent", o_.Ref("Folder", "f2")}}),
       o_.Content("Folder", "f2", {{"parent", o_.Ref("Folder", "f1")}}),
       o_.Content("ComputeResource", "cr", {{"name", o_.Text("c")}, {"parent", o_.Ref("Folder", "f1")}}),
       o_.Content("HostSystem", "h", {{"parent", o_.Ref("ComputeResource", "cr")}}),
       o_.Content("VirtualMachine", "vm", {{"runtime.host", o_.Ref("HostSystem", "h")}})});
  // The compute resource is found from the parent of the host, below the loop, so its name is
  // still filled in.
  EXPECT_EQ(view.machines[0].computeResourceName, L"c");
}

TEST_F(VmViewTest, ANameThatIsNotUtf8StopsTheResultButNotAMachineName) {
  MachinesView view;
  auto handler = VirtualWareRaw::MakeVMViewContentsHandler(&view);
  // The byte E9 followed by a percent sign is not valid UTF-8, so it is taken as the character
  // U+00E9; after that %2F becomes a slash.
  handler({o_.Content("VirtualMachine", "vm-1", {{"name", o_.Text("caf\xE9%2Fx")}})});
  ASSERT_EQ(view.machines.size(), 1u);
  EXPECT_EQ(view.machines[0].name, L"caf\u00E9/x");

  MachinesView broken;
  // The byte FF cannot occur in UTF-8. A folder name has no fallback like the one for machines, so
  // f2 raises the error and f3 is not reached.
  EXPECT_THROW(VirtualWareRaw::MakeVMViewContentsHandler(&broken)(
                   {o_.Content("Folder", "f1", {{"name", o_.Text("ok")}}),
                    o_.Content("Folder", "f2", {{"name", o_.Text("bad\xFF")}}),
                    o_.Content("Folder", "f3", {{"name", o_.Text("never")}})}),
               Common::Error);
  // What was stored before the error stays: f1 is there, and f2 was not added without its name.
  ASSERT_EQ(broken.folders.size(), 1u);
  EXPECT_EQ(broken.folders[0].id, "f1");
}

}  // namespace
}  // namespace VsphereTest
