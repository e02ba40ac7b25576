// The disk manager's copy request against the stand-in: the type and
// adapter texts, what is never sent, and the two failures.

#include <gtest/gtest.h>

#include "support/error_code.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/disks/copy/vix_disk_manager.h"
#include "vsphere/stand_in_session.h"

namespace VsphereTest {
namespace {

using VirtualWareRaw::DiskProvisioningType;

// Calls CopyVirtualDisk on a manager whose session talks to a server with canned replies, then
// searches the request that the server recorded. The fixture opens a new session and manager for
// each test, bound to the datacenter ha-datacenter. One test covers the texts that are sent or
// left out; the other covers a type that is turned down locally and a copy that the server
// refuses.
bool CopyRequestHas(const std::string& request, const std::string& part) { return request.find(part) != std::string::npos; }

class DiskManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manager_ = VirtualWareRaw::CreateVixDiskManager(OpenSession(server_, std::make_shared<RecordingWaitClock>()),
                                                    "ha-datacenter");
  }

  // Declared before manager_, so the server outlives the manager that was opened on it.
  SoapStandIn server_{SessionReplies(
      {{"CopyVirtualDisk_Task", {200, "<CopyVirtualDisk_TaskResponse xmlns=\"urn:vim25\"><returnval type=\"Task\">"
                                      "task-1</returnval></CopyVirtualDisk_TaskResponse>"}}})};
  std::unique_ptr<VirtualWareRaw::VixDiskManager> manager_;
};

TEST_F(DiskManagerTest, CopyNamesTheTypeAndAdapterAndTheSourceDatacenterOnly) {
  struct Case {
    DiskProvisioningType type;
    std::int32_t scsi;
    const char* diskType;
    const char* adapterType;
  };
  // The number 0 gives the ide adapter, while 1 and 7 both give lsiLogic.
  for (const Case& c : {Case{DiskProvisioningType::DiskFixedEagerZeroed, 1, "eagerZeroedThick", "lsiLogic"},
                        Case{DiskProvisioningType::DiskDynamic, 0, "thin", "ide"},
                        Case{DiskProvisioningType::DiskFixed, 7, "thick", "lsiLogic"}}) {
    auto status = manager_->CopyVirtualDisk(L"[ds1] a/a.vmdk", L"[ds2] b/b.vmdk", c.type, c.scsi);
    ASSERT_NE(status, nullptr);
    const std::string request = server_.LastRequest();
    EXPECT_TRUE(CopyRequestHas(request, std::string("<ns1:diskType>") + c.diskType + "</ns1:diskType>")) << c.diskType;
    EXPECT_TRUE(CopyRequestHas(request, std::string("<ns1:adapterType>") + c.adapterType + "</ns1:adapterType>"));
    EXPECT_TRUE(CopyRequestHas(request, ">ha-vdiskmanager</ns1:_this>"));
    EXPECT_TRUE(CopyRequestHas(request, "<ns1:sourceName>[ds1] a/a.vmdk</ns1:sourceName>"));
    EXPECT_TRUE(CopyRequestHas(request, "type=\"Datacenter\">ha-datacenter</ns1:sourceDatacenter>"));
    EXPECT_TRUE(CopyRequestHas(request, "<ns1:destName>[ds2] b/b.vmdk</ns1:destName>"));
    // The destination datacenter and the force flag are left out of the request altogether, not
    // sent as empty or false.
    EXPECT_FALSE(CopyRequestHas(request, "destDatacenter"));
    EXPECT_FALSE(CopyRequestHas(request, "force"));
  }
}

TEST_F(DiskManagerTest, UnnamedTypeFailsBeforeAnyTrafficAndARefusalNamesBothPaths) {
  // SetUp has already opened a session on this server, so the count is compared with its earlier
  // value and not with zero.
  const std::size_t before = server_.Calls().size();
  EXPECT_EQ(TestSupport::CodeOf([&] {
              manager_->CopyVirtualDisk(L"[ds1] a.vmdk", L"[ds1] b.vmdk", DiskProvisioningType::DiskUnknown, 1);
            }),
            VirtualWareRaw::kDiskTypeErrorCode);
  EXPECT_EQ(server_.Calls().size(), before);

  // The queued fault answers the next copy in place of the canned success reply.
  server_.Queue("CopyVirtualDisk_Task", {FaultReply(FaultDetail("FileNotFoundFault", "FileNotFound"))});
  const Common::Error error = TestSupport::ErrorOf(
      [&] { manager_->CopyVirtualDisk(L"[ds1] a.vmdk", L"[ds1] b.vmdk", DiskProvisioningType::DiskDynamic, 1); });
  EXPECT_EQ(error.GetCode(), VirtualWareRaw::kCopyDiskErrorCode);
  EXPECT_NE(error.GetText().find(L"'[ds1] a.vmdk' to '[ds1] b.vmdk'"), std::wstring::npos);
  EXPECT_TRUE(error.GetCause().IsSet());
}

}  // namespace
}  // namespace VsphereTest
