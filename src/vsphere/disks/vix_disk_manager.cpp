/*
 * Starts a copy of a virtual disk on the server and hands back a status object for the resulting
 * task, not for a finished copy. The session and datacenter id are fixed when the manager is made
 * and serve each copy it starts. A copy turns its arguments into one SOAP request, sends it
 * through the session and takes the task id from the response. A failed call becomes a localized
 * copy error that keeps the original error as its cause.
 */
#include "vsphere/disks/vix_disk_manager.h"

#include <utility>

#include "core/error/trace.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "soapH.h"
#include "vsphere/connection/soap_fault_control.h"
#include "vsphere/connection/vim_binding.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/connection/vix_supp.h"
#include "vsphere/conversion/enum_conversions.h"
#include "vsphere/records/managed_object_reference.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {
namespace {

class VixDiskManagerImpl final : public VixDiskManager {
 public:
  VixDiskManagerImpl(std::shared_ptr<VixSupp> session, std::string datacenterId)
      : session_(std::move(session)), DatacenterId(std::move(datacenterId)) {}

  std::unique_ptr<VixTaskStatus> CopyVirtualDisk(const std::wstring& source, const std::wstring& destination,
                                                 DiskProvisioningType diskType, std::int32_t scsi) override {
    Common::TraceEvent(1, 0, 0,
                       Common::Format(std::wstring(L"Copying '{0}' to '{1}', disk type '{2}', bus type '{3}'"), source,
                                      destination, static_cast<std::int32_t>(diskType), scsi));
    // Converted first: an unnamed type fails before anything is sent.
    const ns1__VirtualDiskType nativeType = ToNative(diskType);
    ns1__VirtualDiskSpec spec;
    spec.diskType = soap_ns1__VirtualDiskType2s(nullptr, nativeType);
    // Only zero or non-zero matters here: 0 passes false, while 1 and 3 both pass true. The trace
    // above still shows the number as given.
    spec.adapterType = soap_ns1__VirtualDiskAdapterType2s(nullptr, ToNativeAdapterType(scsi != 0));
    ManagedObjectReference datacenter(TypeNames::kDatacenter, DatacenterId);
    ns1__CopyVirtualDiskRequestType request;
    request._USCOREthis = session_->GetServiceContent().virtualDiskManager;
    request.sourceName = Common::WideToNarrow(source);
    // The request keeps plain pointers to these locals, here and for the spec below, so both must
    // stay alive until Call has returned.
    request.sourceDatacenter = &datacenter;
    request.destName = Common::WideToNarrow(destination);
    request.destSpec = &spec;
    _ns1__CopyVirtualDisk_USCORETaskResponse response;
    const Common::Error error =
        session_->Call(&VimBindingProxy::CopyVirtualDisk_USCORETask, &request, response, CreateSoapFaultControl(0, 1));
    // Call reports its failure through the returned error, so the response is read only after this
    // check.
    if (error.IsSet()) {
      const std::wstring text = Common::Format(
          std::wstring(Common::GetLocalizedString(Common::Msg::VsphereCopyDiskFailed)), source, destination);
      throw Common::Error(COMMON_ERROR_LOCATION, kCopyDiskErrorCode, text.c_str()).SetCause(error);
    }
    // A response without a task reference gives an empty id, and the status object is created with
    // that.
    const std::string taskId = response.returnval != nullptr ? response.returnval->__item : std::string();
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
