// Power and folder moves of a machine of the simulator: the power state read
// back after each change, a task the host fails raised as its own fault, and
// the machine found in the folder it was moved into.

#include <gtest/gtest.h>

#include "support/error_code.h"
#include "vsphere/client/vix_client_impl.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/connection/value_as.h"
#include "vsphere/vm/power/inventory_moves.h"
#include "vsphere/vm/power/power_operations.h"
#include "vsphere/vm/vcsim_machine_test.h"

namespace VsphereTest {
namespace {

using VirtualWareRaw::detail::ValueAs;

class PowerPeerTest : public VcsimMachineTest {
 protected:
  ns1__VirtualMachinePowerState PowerState() {
    const auto* state = ValueAs<ns1__VirtualMachinePowerState_>(MachineProperty("runtime.powerState"));
    if (state == nullptr) throw std::runtime_error("no power state");
    return state->__item;
  }
};

TEST_F(PowerPeerTest, MachineIsPoweredOffOnShutDownAndOffAgain) {
  ORVA_REQUIRE_PEER(Start(true));
  OpenFirstMachine();
  ASSERT_EQ(PowerState(), ns1__VirtualMachinePowerState__poweredOn);

  VirtualWareRaw::PowerOffVM(target_);
  EXPECT_EQ(PowerState(), ns1__VirtualMachinePowerState__poweredOff);
  VirtualWareRaw::PowerOnVM(target_);
  EXPECT_EQ(PowerState(), ns1__VirtualMachinePowerState__poweredOn);
  VirtualWareRaw::ShutdownVMGuest(target_);
  EXPECT_EQ(PowerState(), ns1__VirtualMachinePowerState__poweredOff);

  // The host fails the task of a machine that is off already (an
  // InvalidPowerState, converted as its base).
  const Common::Error failed = TestSupport::ErrorOf([&] { VirtualWareRaw::PowerOffVM(target_); });
  EXPECT_TRUE(VirtualWareRaw::IsFaultNamed(failed, "InvalidState")) << failed.GetFullTextUtf8();
  // A refused shutdown names the machine.
  const Common::Error refused = TestSupport::ErrorOf([&] { VirtualWareRaw::ShutdownVMGuest(target_); });
  EXPECT_EQ(refused.GetCode(), VirtualWareRaw::kShutdownGuestErrorCode);
  EXPECT_NE(refused.GetText().find(L"'" + machine_.name + L"'"), std::wstring::npos);
}

TEST_F(PowerPeerTest, MachineIsMovedIntoAFolder) {
  ORVA_REQUIRE_PEER(Start(true));
  OpenFirstMachine();
  std::vector<VirtualWareRaw::HostResource> hosts;
  center_->EnumHostResources(hosts);
  ASSERT_FALSE(hosts.empty());
  VirtualWareRaw::VixClientImpl host(std::make_shared<FixedSessionProvider>(session_), hosts.front().hostId);
  const std::string folder = host.EnsureFolderExists(hosts.front().vmFolderId, "restored");
  ASSERT_NE(folder, hosts.front().vmFolderId);

  VirtualWareRaw::MoveVMToFolder(target_, folder);
  const auto* parent = ValueAs<ns1__ManagedObjectReference>(MachineProperty("parent"));
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(parent->__item, folder);
  EXPECT_EQ(VirtualWareRaw::ReadVMResourcePoolId(*session_, machine_.id), machine_.resourcePoolId);
}

}  // namespace
}  // namespace VsphereTest
