#include "vsphere/vm/creation/uploadable_creation.h"

#include <optional>
#include <string>
#include <utility>

#include "core/error/safe_assert.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "soapH.h"
#include "vsphere/connection/soap_fault_control.h"
#include "vsphere/connection/vim_binding.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/records/managed_object_reference.h"
#include "vsphere/vm/config/cached_vm_config_spec.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {
namespace {

// The import's configuration as the upload controller asks it for files.
class ImportedConfigFileItems final : public OvfFileItems {
 public:
  explicit ImportedConfigFileItems(std::unique_ptr<VixVMConfigSpec> configuration)
      : configuration_(std::move(configuration)) {}
  std::optional<std::string> FindFileItemDeviceId(const std::string& pathPart) override {
    const ns1__OvfFileItem* item = configuration_->FindFileItem(pathPart);
    if (item == nullptr) return std::nullopt;
    return item->deviceId;
  }

 private:
  std::unique_ptr<VixVMConfigSpec> configuration_;
};

Common::Error ImportError(const Common::ErrorLocation& location, VixSupp& session, const std::wstring& name,
                          const Common::Error& cause) {
  const bool restricted = GetSoapFaultTypeId(session.GetBinding().soap) == SOAP_TYPE_ns1__RestrictedVersion;
  const Common::MessageKey message =
      restricted ? Common::Msg::VsphereImportRestricted : Common::Msg::VsphereCreateVirtualMachineFailed;
  const std::wstring text =
      Common::Format(std::wstring(Common::GetLocalizedString(message)), name, session.GetLastFaultText());
  return Common::Error(location, kCreateObjectErrorCode, text.c_str()).SetCause(cause);
}

}  // namespace

std::unique_ptr<VixVMUploadController> CreateUploadableVirtualMachineOnServer(
    std::shared_ptr<VixSuppProvider> provider, const VixApiVersion& version, const VMCreationTarget& target,
    const VMParameters& params, const ExtraConfiguration& extra, std::shared_ptr<VixVMConfigSpec> base) {
  ManagedObjectReference pool(TypeNames::kResourcePool, target.ResourcePoolId);
  ManagedObjectReference folder(TypeNames::kFolder, target.FolderId);
  ManagedObjectReference host(TypeNames::kHostSystem, target.HostId);
  const std::shared_ptr<VixSupp> configSession = provider->GetSupp();
  auto configuration = std::make_unique<CachedVMConfigSpec>(*configSession, version, pool, params, extra, std::move(base));

  const std::shared_ptr<VixSupp> session = provider->GetSupp();
  ns1__VirtualMachineImportSpec importSpec;
  importSpec.configSpec = configuration->GetSpec();
  ns1__ImportVAppRequestType request;
  request._USCOREthis = &pool;
  request.spec = &importSpec;
  // An empty reference would be refused: a pool inside a vApp takes no
  // folder, and an unknown host is left to the server.
  if (!target.FolderId.empty()) request.folder = &folder;
  if (!target.HostId.empty()) request.host = &host;
  _ns1__ImportVAppResponse response;
  const Common::Error error =
      session->Call(&VimBindingProxy::ImportVApp, &request, response, CreateSoapFaultControl(0, 1));
  if (error.IsSet()) throw ImportError(COMMON_ERROR_LOCATION, *session, params.Name, error);
  if (response.returnval == nullptr || response.returnval->type != TypeNames::kHttpNfcLease) {
    SAFE_ASSERT(!"Invalid import result");
    return nullptr;
  }
  return CreateVMUploadController(std::move(provider), response.returnval->__item,
                                  std::make_unique<ImportedConfigFileItems>(std::move(configuration)));
}

}  // namespace VirtualWareRaw
