/*
 * Builds the machine's configuration, sends it to the server as a vApp import, and turns the
 * returned lease into an upload controller. The configuration has two uses in a fixed order: the
 * import request is made from it first, and only after the call has succeeded does it move into
 * the adapter that answers the controller's file lookups.
 */
#include "vsphere/vm/creation/uploadable_creation.h"

#include <optional>
#include <string>
#include <utility>

#include "core/error/safe_assert.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "vsphere/connection/calls/creation_calls.h"
#include "vsphere/connection/calls/references.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/conversion/config_specs/cached_vm_config_spec.h"
#include "vsphere/conversion/config_specs/machine_import.h"
#include "vsphere/conversion/reply_values.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {
namespace {

// The import's configuration as the upload controller asks it for files.
class ImportedConfigFileItems final : public OvfFileItems {
 public:
  explicit ImportedConfigFileItems(std::unique_ptr<VixVMConfigSpec> configuration)
      : configuration_(std::move(configuration)) {}
  std::optional<std::string> FindFileItemDeviceId(const std::string& pathPart) override {
    // The qualified name is required: inside the class the plain one finds this member, which
    // hides the free function.
    return VirtualWareRaw::FindFileItemDeviceId(*configuration_, pathPart);
  }

 private:
  std::unique_ptr<VixVMConfigSpec> configuration_;
};

// A refused import: the licence when it restricts imports, else the creation's error.
CallError ImportRefused(const Common::ErrorLocation& location, const std::wstring& name) {
  // This object is built before the import call is made, so the choice of message is left to a
  // callable that looks at the session's last fault.
  return CallError(
      location, kCreateObjectErrorCode,
      [](VixSupp& session, const Common::Error&) {
        return LastFaultIsRestrictedVersion(session) ? Common::Msg::VsphereImportRestricted
                                                                       : Common::Msg::VsphereCreateVirtualMachineFailed;
      },
      name, kFaultText);
}

}  // namespace

std::unique_ptr<VixVMUploadController> CreateUploadableVirtualMachineOnServer(
    std::shared_ptr<VixSuppProvider> provider, const VixApiVersion& version, const VMCreationTarget& target,
    const VMParameters& params, const ExtraConfiguration& extra, std::shared_ptr<VixVMConfigSpec> base) {
  ManagedObjectReference pool = Ref::Pool(target.ResourcePoolId);
  const std::shared_ptr<VixSupp> configSession = provider->GetSupp();
  auto configuration = std::make_unique<CachedVMConfigSpec>(*configSession, version, pool, params, extra, std::move(base));

  const std::shared_ptr<VixSupp> session = provider->GetSupp();
  // Made from the configuration by reference, so the configuration must not be moved away before
  // the import call is done.
  const std::unique_ptr<MachineImportRequest> import = MakeMachineImportRequest(*configuration);
  const std::optional<ManagedObjectReference> lease =
      ReferenceValue(Calls::ImportVApp(*session, target.ResourcePoolId, target.FolderId, target.HostId, import->Spec(),
                                    ImportRefused(COMMON_ERROR_LOCATION, params.Name)));
  // A missing reference and one of another type are treated alike: without an NFC lease there is
  // nothing to upload through, so the caller gets null.
  if (!lease || lease->type != TypeNames::kHttpNfcLease) {
    SAFE_ASSERT(!"Invalid import result");
    return nullptr;
  }
  // From here the adapter owns the configuration, and the controller owns the adapter.
  return CreateVMUploadController(std::move(provider), lease->Id(),
                                  std::make_unique<ImportedConfigFileItems>(std::move(configuration)));
}

}  // namespace VirtualWareRaw
