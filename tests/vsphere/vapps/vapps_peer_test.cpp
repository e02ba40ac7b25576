// Resource pools and vApps against the vSphere simulator: created under the
// host's root pool (pools read back), a name in use refused, a pool that is not
// a vApp refused as one, and vApps refused on a standalone host.

#include <gtest/gtest.h>

#include "support/error_code.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/vapps/vix_vapp.h"
#include "vsphere/vcsim_client_test.h"

namespace VsphereTest {
namespace {

using TestSupport::CodeOf;
using VirtualWareRaw::SharesLevel;

class VAppsPeerTest : public VcsimClientTest {
 protected:
  VirtualWareRaw::HostResource FirstHost() {
    std::vector<VirtualWareRaw::HostResource> hosts;
    Connect()->GetVirtualCenter()->EnumHostResources(hosts);
    if (hosts.empty()) throw std::runtime_error("the model has no hosts");
    return hosts.front();
  }

  static VirtualWareRaw::ResourcePoolConfig PoolConfig() {
    VirtualWareRaw::ResourcePoolConfig config;
    config.cpu = {500, true, 4000, SharesLevel::Custom, 1234};
    config.memory = {1024, false, -1, SharesLevel::High, 0};
    return config;
  }
};

TEST_F(VAppsPeerTest, PoolIsCreatedAndReadBackAndItsNameIsThenTaken) {
  ORVA_REQUIRE_PEER(Start(true));
  const VirtualWareRaw::HostResource host = FirstHost();
  auto session = OpenSession();
  auto pool = VirtualWareRaw::CreateVixResourcePool(session, "backup-pool", host.resourcePoolId, PoolConfig());
  EXPECT_EQ(pool->GetName(), L"backup-pool");
  EXPECT_EQ(pool->GetParentPoolId(), host.resourcePoolId);
  VirtualWareRaw::ResourcePoolConfig read;
  pool->GetConfig(read);
  EXPECT_EQ(read.name, L"backup-pool");
  EXPECT_EQ(read.cpu.reservation, 500);
  EXPECT_TRUE(read.cpu.expandableReservation);
  EXPECT_EQ(read.cpu.limit, 4000);
  EXPECT_EQ(read.cpu.sharesLevel, SharesLevel::Custom);
  EXPECT_EQ(read.cpu.shares, 1234);
  EXPECT_EQ(read.memory.reservation, 1024);
  EXPECT_EQ(read.memory.limit, -1);
  EXPECT_EQ(read.memory.sharesLevel, SharesLevel::High);

  EXPECT_EQ(CodeOf([&] {
              VirtualWareRaw::CreateVixResourcePool(session, "backup-pool", host.resourcePoolId, PoolConfig());
            }),
            VirtualWareRaw::kDuplicateNameErrorCode);
  // A pool is not a vApp.
  EXPECT_EQ(CodeOf([&] { VirtualWareRaw::GetVixVApp(pool->GetId(), session); }), VirtualWareRaw::kNotVAppErrorCode);
}

TEST_F(VAppsPeerTest, VAppIsCreatedInItsFolderAndItsNameIsThenTaken) {
  ORVA_REQUIRE_PEER(Start(true));
  const VirtualWareRaw::HostResource host = FirstHost();
  auto session = OpenSession();
  VirtualWareRaw::VAppConfig config;
  config.annotation = "nightly backups";
  config.resources = PoolConfig();
  config.products.push_back({1, "", "", "Backup appliance", "Vorn", "2.1", "2.1.7", "", "", ""});
  auto app = VirtualWareRaw::CreateVixVApp(session, "backup-vapp", host.vmFolderId, host.resourcePoolId, config);

  // The vApp operations address it as a "VirtualApp". (The simulator keys
  // objects by type and id, so the pool operations, which address it as a
  // "ResourcePool", are tested against the stand-in.)
  EXPECT_EQ(app->GetParentFolderId(), host.vmFolderId);
  EXPECT_EQ(VirtualWareRaw::GetVixVApp(app->GetId(), session)->GetId(), app->GetId());
  EXPECT_EQ(CodeOf([&] {
              VirtualWareRaw::CreateVixVApp(session, "backup-vapp", host.vmFolderId, host.resourcePoolId, config);
            }),
            VirtualWareRaw::kDuplicateNameErrorCode);
}

TEST_F(VAppsPeerTest, StandaloneHostHasNoVApps) {
  ORVA_REQUIRE_PEER(Start(false));
  auto session = OpenSession();
  const std::size_t before = peer_.Calls().size();
  EXPECT_EQ(CodeOf([&] { VirtualWareRaw::GetVixVApp("resgroup-v1", session); }),
            VirtualWareRaw::kNotVCenterVAppErrorCode);
  EXPECT_EQ(CodeOf([&] { VirtualWareRaw::CreateVixVApp(session, "a", "", "ha-root-pool", {}); }),
            VirtualWareRaw::kNotVCenterVAppErrorCode);
  EXPECT_EQ(peer_.Calls().size(), before);
}

}  // namespace
}  // namespace VsphereTest
