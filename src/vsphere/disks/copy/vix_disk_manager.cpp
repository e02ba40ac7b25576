/*
 * Starts virtual disk copies on the server and returns without waiting for them. CopyVirtualDisk
 * builds the copy spec, sends the request with the manager's datacenter id, and wraps the returned
 * task id in a status object that works on the same shared session. A failure to start is thrown;
 * later progress is seen only through that status.
 */
#include "vsphere/disks/copy/vix_disk_manager.h"

#include <utility>

#include "core/error/trace.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "vsphere/connection/layer_trace.h"
#include "vsphere/connection/calls/creation_calls.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/connection/vix_supp.h"
#include "vsphere/conversion/disk_copy_spec.h"

namespace VirtualWareRaw {
namespace {

class VixDiskManagerImpl final : public VixDiskManager {
 public:
  VixDiskManagerImpl(std::shared_ptr<VixSupp> session, std::string datacenterId)
      : session_(std::move(session)), DatacenterId(std::move(datacenterId)) {}

  std::unique_ptr<VixTaskStatus> CopyVirtualDisk(const std::wstring& source, const std::wstring& destination,
                                                 DiskProvisioningType diskType, std::int32_t scsi) override {
    TraceLine(Common::TRACE_LEVEL_DEBUG,
              Common::Format(std::wstring(L"Copying '{0}' to '{1}', disk type '{2}', bus type '{3}'"), source,
                             destination, static_cast<std::int32_t>(diskType), scsi),
              kNoTraceCode);
    // The bus type counts only as zero or non-zero here, so 1 and 3 give the same spec. The named
    // local keeps the spec alive while the request uses it.
    DiskCopySpec spec(diskType, scsi != 0);
    const std::string taskId = Calls::StartCopyVirtualDisk(
        *session_, DatacenterId, Common::WideToNarrow(source), Common::WideToNarrow(destination), spec.Spec(),
        CallError(COMMON_ERROR_LOCATION, kCopyDiskErrorCode, Common::Msg::VsphereCopyDiskFailed, source, destination));
    return CreateVixTaskStatus(session_, taskId);
  }

 private:
  std::shared_ptr<VixSupp> session_;
  std::string DatacenterId;
};

}  // namespace

std::unique_ptr<VixDiskManager> CreateVixDiskManager(std::shared_ptr<VixSupp> session, std::string datacenterId) {
  return std::make_unique<VixDiskManagerImpl>(std::move(session), std::move(datacenterId));
}

}  // namespace VirtualWareRaw
