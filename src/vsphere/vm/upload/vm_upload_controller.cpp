/*
 * Drives one HTTP NFC lease through its life: the constructor waits until it is ready, callers
 * then read the machine id and upload URLs and send progress, and Commit or Cancel ends it. Each
 * call that changes the lease is followed by CheckError, which reads the status back and turns a
 * lease fault into an exception. The id and the URLs come from one cached read in LoadLeaseInfo,
 * and active_ tells the destructor whether an abort is still owed.
 */
#include <optional>
#include <utility>
#include <vector>

#include "core/error/safe_assert.h"
#include "core/error/trace.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "vsphere/connection/calls/collector_calls.h"
#include "vsphere/connection/calls/creation_calls.h"
#include "vsphere/connection/vix_supp_provider.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/connection/vix_supp.h"
#include "vsphere/conversion/nfc_lease_reads.h"
#include "vsphere/records/managed_object_reference.h"
#include "vsphere/vm/upload/vix_vm_upload_controller.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {
namespace {

constexpr std::uint32_t kLeasePollMs = 1000;

class VMUploadControllerImpl final : public VixVMUploadController {
 public:
  VMUploadControllerImpl(std::shared_ptr<VixSuppProvider> provider, std::string leaseId,
                         std::unique_ptr<OvfFileItems> fileItems)
      : provider_(std::move(provider)),
        lease_(TypeNames::kHttpNfcLease, std::move(leaseId)),
        fileItems_(std::move(fileItems)) {
    // If this wait throws, the object was never fully built, so its destructor does not run and no
    // abort is sent.
    CheckError(*provider_->GetSupp());
  }

  ~VMUploadControllerImpl() override {
    if (!active_) return;
    // An exception must not leave a destructor, so a failed abort is only traced.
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
    // With 40 already sent, 40 and 35 return here without a call, and 250 counts as 100. The mark
    // starts at 0, so an update of 0 is not sent either.
    if (percent <= lastProgress_) return;
    const std::shared_ptr<VixSupp> supp = provider_->GetSupp();
    Calls::HttpNfcLeaseProgress(*supp, lease_, static_cast<int>(percent),
                                Refused(kCustomValueErrorCode, Common::Msg::VsphereUploadProgressFailed));
    CheckError(*supp);
    // Moved only after the call and the check both succeed, so a percentage that failed can be
    // sent again.
    lastProgress_ = percent;
  }

  void Commit() override {
    const std::shared_ptr<VixSupp> supp = provider_->GetSupp();
    Calls::HttpNfcLeaseComplete(*supp, lease_, Refused(kCreateVMErrorCode, Common::Msg::VsphereUploadCommitFailed));
    // Cleared before the check: once the completion call has returned, a fault raised below must
    // not make the destructor abort. If the call itself throws, the flag stays set and the
    // destructor still aborts.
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
    // Two steps join file and URL: the path text gives a device id, which must equal a device's
    // import key exactly.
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
    // For 1000 and 2 the text is "1000:2".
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
    const std::unique_ptr<NfcLeaseStatusRequest> request = MakeNfcLeaseStatusRequest(lease_);
    for (;;) {
      const std::optional<NfcLeaseStatus> status =
          ReadNfcLeaseStatus(Calls::RetrieveProperties(supp, request->Filter(), CallError()));
      // No status to read ends the wait without an error.
      if (!status) return;
      if (status->initializing) {
        // A sleep that returns false means the wait was cut short, which is raised as a
        // cancellation.
        if (!supp.GetWaitClock()->Sleep(kLeasePollMs)) {
          throw Common::Error(COMMON_ERROR_LOCATION, kCanceledErrorCode,
                              Common::Format(std::wstring(Common::GetLocalizedString(Common::Msg::VsphereTaskCanceled)),
                                             lease_.Id())
                                  .c_str());
        }
        continue;
      }
      if (!status->fault) return;
      const std::wstring text = Common::Format(
          std::wstring(Common::GetLocalizedString(Common::Msg::VsphereUploadSessionError)), status->fault->message);
      throw Common::Error(COMMON_ERROR_LOCATION, status->fault->typeId, text.c_str());
    }
  }

  void LoadLeaseInfo() {
    // A non-empty id marks the info as loaded. It stays empty if the reply is missing or names no
    // virtual machine, and the next caller then reads again.
    if (!VMId.empty()) return;
    const std::shared_ptr<VixSupp> supp = provider_->GetSupp();
    std::optional<NfcLeaseInfo> info = ReadNfcLeaseInfo(*supp, lease_);
    // The report names the reply as it always has.
    if (!Common::CheckSafeAssert(info.has_value(), "info != nullptr && \"Failed to get info object\"", __FILE__,
                                 __LINE__)) {
      return;
    }
    if (info->entity && info->entity->type == TypeNames::kVirtualMachine) {
      VMId = info->entity->Id();
    } else {
      SAFE_ASSERT(!"Invalid type of nfc lease entity");
    }
    deviceUrls_ = std::move(info->deviceUrls);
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
