#include <utility>
#include <vector>

#include "core/error/safe_assert.h"
#include "core/error/trace.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "soapH.h"
#include "vsphere/connection/calls/collector_calls.h"
#include "vsphere/connection/calls/creation_calls.h"
#include "vsphere/connection/vix_connection.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/connection/vix_supp.h"
#include "vsphere/conversion/inventory_names.h"
#include "vsphere/conversion/inventory/view_values.h"
#include "vsphere/records/managed_object_reference.h"
#include "vsphere/records/property_accessor.h"
#include "vsphere/vm/upload/vix_vm_upload_controller.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {
namespace {

using detail::ValueAs;

constexpr std::uint32_t kLeasePollMs = 1000;

struct LeaseDeviceUrl {
  std::string key;
  std::string importKey;
  std::string url;
};

class VMUploadControllerImpl final : public VixVMUploadController {
 public:
  VMUploadControllerImpl(std::shared_ptr<VixSuppProvider> provider, std::string leaseId,
                         std::unique_ptr<OvfFileItems> fileItems)
      : provider_(std::move(provider)),
        lease_(TypeNames::kHttpNfcLease, std::move(leaseId)),
        fileItems_(std::move(fileItems)) {
    CheckError(*provider_->GetSupp());
  }

  ~VMUploadControllerImpl() override {
    if (!active_) return;
    try {
      Cancel();
    } catch (const Common::Error& error) {
      Common::TraceText(4, error);
    }
  }

  std::string GetVMId() override {
    LoadLeaseInfo();
    SAFE_ASSERT(!VMId.empty());
    return VMId;
  }

  void Update(std::uint32_t percentage) override {
    const std::uint32_t percent = std::min<std::uint32_t>(percentage, 100);
    if (percent <= lastProgress_) return;
    const std::shared_ptr<VixSupp> supp = provider_->GetSupp();
    Calls::HttpNfcLeaseProgress(*supp, lease_, static_cast<int>(percent),
                                Refused(kCustomValueErrorCode, Common::Msg::VsphereUploadProgressFailed));
    CheckError(*supp);
    lastProgress_ = percent;
  }

  void Commit() override {
    const std::shared_ptr<VixSupp> supp = provider_->GetSupp();
    Calls::HttpNfcLeaseComplete(*supp, lease_, Refused(kCreateVMErrorCode, Common::Msg::VsphereUploadCommitFailed));
    active_ = false;
    CheckError(*supp);
  }

  void Cancel() override {
    const std::shared_ptr<VixSupp> supp = provider_->GetSupp();
    Calls::HttpNfcLeaseAbort(*supp, lease_, Refused(kCanceledErrorCode, Common::Msg::VsphereUploadCancelFailed));
    active_ = false;
    CheckError(*supp);
  }

  std::string GetUploadUrl(const std::string& fileNamePart) override {
    LoadLeaseInfo();
    const std::optional<std::string> deviceId = fileItems_->FindFileItemDeviceId(fileNamePart);
    if (!deviceId) return {};
    for (const LeaseDeviceUrl& device : deviceUrls_) {
      if (device.importKey == *deviceId) return device.url;
    }
    return {};
  }

  std::string GetDeviceUploadUrl(std::uint32_t first, std::uint32_t second) override {
    LoadLeaseInfo();
    SAFE_ASSERT(!VMId.empty());
    const std::string text = std::to_string(first) + ":" + std::to_string(second);
    for (const LeaseDeviceUrl& device : deviceUrls_) {
      if (device.key.find(text) != std::string::npos) return device.url;
    }
    return {};
  }

 private:
  // A refused lease call: the catalog text with the host's fault text.
  static CallError Refused(std::uint32_t code, Common::MessageKey message) {
    return CallError(COMMON_ERROR_LOCATION, code, message, kFaultText);
  }

  // Waits while the lease initialises; raises its fault when it has one.
  void CheckError(VixSupp& supp) {
    ns1__PropertySpec property;
    property.type = lease_.type;
    bool all = false;
    property.all = &all;
    property.pathSet = {"error", "state"};
    ns1__ObjectSpec object;
    object.obj = &lease_;
    bool skip = false;
    object.skip = &skip;
    ns1__PropertyFilterSpec filter;
    filter.propSet.push_back(&property);
    filter.objectSet.push_back(&object);
    for (;;) {
      const auto objects = Calls::RetrieveProperties(supp, filter, CallError());
      // The report names the reply as it always has.
      if (!Common::CheckSafeAssert(objects.size() == 1, "propResult.returnval.size() == 1", __FILE__, __LINE__) ||
          objects.front() == nullptr) {
        return;
      }
      const auto accessor = CreateStaticVixAccessor(objects.front()->propSet);
      const auto* state = ValueAs<ns1__HttpNfcLeaseState_>(accessor->GetProperty("state"));
      if (state != nullptr && state->__item == ns1__HttpNfcLeaseState__initializing) {
        if (!supp.GetWaitClock()->Sleep(kLeasePollMs)) {
          throw Common::Error(COMMON_ERROR_LOCATION, kCanceledErrorCode,
                              Common::Format(std::wstring(Common::GetLocalizedString(Common::Msg::VsphereTaskCanceled)),
                                             lease_.__item)
                                  .c_str());
        }
        continue;
      }
      const auto* fault = ValueAs<ns1__LocalizedMethodFault>(accessor->GetProperty("error"));
      if (fault == nullptr) return;
      const std::wstring message = fault->localizedMessage != nullptr ? Utf8ToWide(*fault->localizedMessage) : L"";
      const std::wstring text =
          Common::Format(std::wstring(Common::GetLocalizedString(Common::Msg::VsphereUploadSessionError)), message);
      const auto code = static_cast<std::uint32_t>(fault->fault != nullptr ? fault->fault->soap_type() : 0);
      throw Common::Error(COMMON_ERROR_LOCATION, code, text.c_str());
    }
  }

  void LoadLeaseInfo() {
    if (!VMId.empty()) return;
    const std::shared_ptr<VixSupp> supp = provider_->GetSupp();
    const auto* info = ValueAs<ns1__HttpNfcLeaseInfo>(supp->GetDynamicProperty(lease_, "info"));
    if (!SAFE_ASSERT(info != nullptr && "Failed to get info object")) return;
    if (info->entity != nullptr && info->entity->type == TypeNames::kVirtualMachine) {
      VMId = info->entity->__item;
    } else {
      SAFE_ASSERT(!"Invalid type of nfc lease entity");
    }
    deviceUrls_.assign(info->deviceUrl.size(), {});
    for (std::size_t index = 0; index < info->deviceUrl.size(); ++index) {
      const ns1__HttpNfcLeaseDeviceUrl* device = info->deviceUrl[index];
      if (device != nullptr) deviceUrls_[index] = {device->key, device->importKey, device->url};
    }
  }

  std::shared_ptr<VixSuppProvider> provider_;
  ManagedObjectReference lease_;
  bool active_ = true;
  std::string VMId;
  std::vector<LeaseDeviceUrl> deviceUrls_;
  std::uint32_t lastProgress_ = 0;
  std::unique_ptr<OvfFileItems> fileItems_;
};

}  // namespace

std::unique_ptr<VixVMUploadController> CreateVMUploadController(std::shared_ptr<VixSuppProvider> provider,
                                                                std::string leaseId,
                                                                std::unique_ptr<OvfFileItems> fileItems) {
  return std::make_unique<VMUploadControllerImpl>(std::move(provider), std::move(leaseId), std::move(fileItems));
}

}  // namespace VirtualWareRaw
