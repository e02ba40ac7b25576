#include "vsphere/vapps/vix_vapp.h"

#include <utility>

#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "soapH.h"
#include "vsphere/connection/soap_fault_control.h"
#include "vsphere/connection/vim_binding.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/connection/vix_supp.h"
#include "vsphere/conversion/inventory_names.h"
#include "vsphere/inventory/view_values.h"
#include "vsphere/records/managed_object_reference.h"
#include "vsphere/vapps/vapp_specs.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {
namespace {

using detail::ValueAs;

constexpr std::int32_t kVAppTaskWaitMs = 2147483647;

// A catalog text with the arguments, the call's error as cause.
Common::Error VAppError(const Common::ErrorLocation& location, std::uint32_t code, Common::MessageKey message,
                        const std::wstring& first, const std::wstring& second, const Common::Error& cause) {
  const std::wstring text = Common::Format(std::wstring(Common::GetLocalizedString(message)), first, second);
  return Common::Error(location, code, text.c_str()).SetCause(cause);
}

Common::Error NotVCenterError(const Common::ErrorLocation& location) {
  return Common::Error(location, kNotVCenterVAppErrorCode, Common::GetLocalizedString(Common::Msg::VsphereNotVCenter));
}

// The created object's id, or the creation's error: a name in use, else the
// operation's own code.
template <class Request, class Response>
std::string CallCreation(VixSupp& session, int (VimBindingProxy::*operation)(Request*, Response&), Request& request,
                         std::uint32_t code, Common::MessageKey message) {
  Response response;
  const Common::Error error = session.Call(operation, &request, response, CreateSoapFaultControl(0, 1));
  if (error.IsSet()) {
    const std::wstring faultText = session.GetLastFaultText();
    if (IsFaultNamed(error, "DuplicateName")) {
      throw Common::Error(COMMON_ERROR_LOCATION, kDuplicateNameErrorCode, faultText.c_str()).SetCause(error);
    }
    throw VAppError(COMMON_ERROR_LOCATION, code, message, faultText, L"", error);
  }
  return response.returnval != nullptr ? response.returnval->__item : std::string();
}

class VixVAppImpl : public VixVApp {
 public:
  VixVAppImpl(std::string id, std::shared_ptr<VixSupp> session) : id_(std::move(id)), session_(std::move(session)) {}

  std::wstring GetName() override {
    const auto* name = ValueAs<xsd__string>(Read(TypeNames::kResourcePool, CommonNames::kName));
    if (name == nullptr) throw ObjectError(CommonNames::kName);
    return DecodeName(name->__item);
  }

  const std::string& GetId() override { return id_; }

  std::string GetParentPoolId() override {
    const auto* parent = ValueAs<ns1__ManagedObjectReference>(Read(TypeNames::kResourcePool, kParent));
    if (parent == nullptr) throw ObjectError(kParent);
    const bool pool = parent->type == TypeNames::kResourcePool || parent->type == TypeNames::kVirtualApp;
    return pool ? parent->__item : std::string();
  }

  void RegisterVM(const std::string& machineName, const std::string& vmxPath) override {
    ManagedObjectReference pool(TypeNames::kResourcePool, id_);
    std::string name = machineName;
    ns1__RegisterChildVMRequestType request;
    request._USCOREthis = &pool;
    request.path = vmxPath;
    request.name = &name;
    RunTask(&VimBindingProxy::RegisterChildVM_USCORETask, request, "RegisterChildVM", kRegisterVMErrorCode,
            Common::Msg::VsphereRegisterVmFailed, &machineName);
  }

  void GetConfig(ResourcePoolConfig& config) override {
    const auto* spec = ValueAs<ns1__ResourceConfigSpec>(Read(TypeNames::kResourcePool, VAppNames::kConfig));
    if (spec == nullptr) throw ObjectError(VAppNames::kConfig);
    ReadAllocation(spec->cpuAllocation, config.cpu);
    ReadAllocation(spec->memoryAllocation, config.memory);
    config.name = GetName();
  }

  void PowerOn() override {
    ManagedObjectReference app(TypeNames::kVirtualApp, id_);
    ns1__PowerOnVAppRequestType request;
    request._USCOREthis = &app;
    RunTask(&VimBindingProxy::PowerOnVApp_USCORETask, request, "PowerOnVApp", kPowerOnErrorCode,
            Common::Msg::VspherePowerOnFailed);
  }

  void PowerOff() override {
    ManagedObjectReference app(TypeNames::kVirtualApp, id_);
    ns1__PowerOffVAppRequestType request;
    request._USCOREthis = &app;
    request.force = false;
    RunTask(&VimBindingProxy::PowerOffVApp_USCORETask, request, "PowerOffVApp", kPowerOffErrorCode,
            Common::Msg::VspherePowerOffFailed);
  }

  void SetConfig(const VAppConfig& config) override {
    VAppConfigSpecBuilder spec(config, ns1__ArrayUpdateOperation__edit, true);
    ManagedObjectReference app(TypeNames::kVirtualApp, id_);
    ns1__UpdateVAppConfigRequestType request;
    request._USCOREthis = &app;
    request.spec = &spec.Spec();
    _ns1__UpdateVAppConfigResponse response;
    const Common::Error error =
        session_->Call(&VimBindingProxy::UpdateVAppConfig, &request, response, CreateSoapFaultControl(0, 1));
    if (error.IsSet()) {
      throw VAppError(COMMON_ERROR_LOCATION, kVAppConfigErrorCode, Common::Msg::VsphereUpdateVAppConfigFailed,
                      session_->GetLastFaultText(), L"", error);
    }
  }

  void GetConfig(VAppConfig& config) override {
    // The session frees nothing between reads: both values stay valid.
    const auto* info = ValueAs<ns1__VAppConfigInfo>(Read(TypeNames::kVirtualApp, VAppNames::kVAppConfig));
    if (info == nullptr) throw ObjectError(VAppNames::kVAppConfig);
    const auto* spec = ValueAs<ns1__ResourceConfigSpec>(Read(TypeNames::kVirtualApp, VAppNames::kConfig));
    if (spec == nullptr) throw ObjectError(VAppNames::kConfig);
    config.name = GetName();
    ReadVAppConfigInfo(*info, config);
    ReadAllocation(spec->cpuAllocation, config.resources.cpu);
    ReadAllocation(spec->memoryAllocation, config.resources.memory);
  }

  std::string GetParentFolderId() override {
    const auto* folder = ValueAs<ns1__ManagedObjectReference>(Read(TypeNames::kVirtualApp, kParentFolder));
    return folder != nullptr ? folder->__item : std::string();
  }

 protected:
  VixSupp& Session() { return *session_; }

 private:
  static constexpr char kParent[] = "parent";
  static constexpr char kParentFolder[] = "parentFolder";

  xsd__anyType* Read(const char* type, const char* path) {
    return session_->GetDynamicProperty(ManagedObjectReference(type, id_), path);
  }

  Common::Error ObjectError(const std::string& path) const {
    const std::wstring text = Common::Format(
        std::wstring(Common::GetLocalizedString(Common::Msg::VspherePropertyFailed)), path, id_);
    return Common::Error(COMMON_ERROR_LOCATION, kVAppObjectErrorCode, text.c_str());
  }

  // A refusal to start the task is the operation's error ({0} the machine
  // name when there is one, then the fault text); the wait raises its own.
  template <class Request, class Response>
  void RunTask(int (VimBindingProxy::*operation)(Request*, Response&), Request& request, const char* waitName,
               std::uint32_t code, Common::MessageKey message, const std::string* machineName = nullptr) {
    Response response;
    const Common::Error error = session_->Call(operation, &request, response, CreateSoapFaultControl(0, 1));
    if (error.IsSet()) {
      const std::wstring faultText = session_->GetLastFaultText();
      if (machineName != nullptr) {
        throw VAppError(COMMON_ERROR_LOCATION, code, message, Utf8ToWide(*machineName), faultText, error);
      }
      throw VAppError(COMMON_ERROR_LOCATION, code, message, faultText, L"", error);
    }
    session_->WaitForTaskResultId(waitName, response.returnval != nullptr ? response.returnval->__item : "",
                                  kVAppTaskWaitMs);
  }

  std::string id_;
  std::shared_ptr<VixSupp> session_;
};

// A vApp factory's object: made only for an id whose "VirtualApp" name
// reads without an error.
class VixVAppStrictImpl final : public VixVAppImpl {
 public:
  VixVAppStrictImpl(std::string id, std::shared_ptr<VixSupp> session)
      : VixVAppImpl(std::move(id), std::move(session)) {
    try {
      (void)Session().GetDynamicProperty(ManagedObjectReference(TypeNames::kVirtualApp, GetId()), CommonNames::kName);
    } catch (const Common::Error& error) {
      throw VAppError(COMMON_ERROR_LOCATION, kNotVAppErrorCode, Common::Msg::VsphereNotVApp, Utf8ToWide(GetId()), L"",
                      error);
    }
  }
};

}  // namespace

std::unique_ptr<VixVApp> CreateVixVApp(std::shared_ptr<VixSupp> session, const std::string& name,
                                       const std::string& folderId, const std::string& parentPoolId,
                                       const VAppConfig& config) {
  if (!session->IsVirtualCenter()) throw NotVCenterError(COMMON_ERROR_LOCATION);
  ResourceConfigSpecBuilder resources(config.resources);
  VAppConfigSpecBuilder spec(config, ns1__ArrayUpdateOperation__add, false);
  ManagedObjectReference parent(TypeNames::kResourcePool, parentPoolId);
  ManagedObjectReference folder(TypeNames::kFolder, folderId);
  ns1__CreateVAppRequestType request;
  request._USCOREthis = &parent;
  request.name = name;
  request.resSpec = &resources.Spec();
  request.configSpec = &spec.Spec();
  if (!folderId.empty()) request.vmFolder = &folder;
  const std::string id = CallCreation<ns1__CreateVAppRequestType, _ns1__CreateVAppResponse>(
      *session, &VimBindingProxy::CreateVApp, request, kCreateVAppErrorCode, Common::Msg::VsphereCreateVAppFailed);
  return std::make_unique<VixVAppStrictImpl>(id, std::move(session));
}

std::unique_ptr<VixResourcePool> CreateVixResourcePool(std::shared_ptr<VixSupp> session, const std::string& name,
                                                       const std::string& parentPoolId,
                                                       const ResourcePoolConfig& config) {
  ResourceConfigSpecBuilder resources(config);
  ManagedObjectReference parent(TypeNames::kResourcePool, parentPoolId);
  ns1__CreateResourcePoolRequestType request;
  request._USCOREthis = &parent;
  request.name = name;
  request.spec = &resources.Spec();
  const std::string id = CallCreation<ns1__CreateResourcePoolRequestType, _ns1__CreateResourcePoolResponse>(
      *session, &VimBindingProxy::CreateResourcePool, request, kCreateResourcePoolErrorCode,
      Common::Msg::VsphereCreateResourcePoolFailed);
  return std::make_unique<VixVAppImpl>(id, std::move(session));
}

std::unique_ptr<VixVApp> GetVixVApp(const std::string& id, std::shared_ptr<VixSupp> session) {
  if (!session->IsVirtualCenter()) throw NotVCenterError(COMMON_ERROR_LOCATION);
  return std::make_unique<VixVAppStrictImpl>(id, std::move(session));
}

std::unique_ptr<VixResourcePool> GetVixResourcePool(const std::string& id, std::shared_ptr<VixSupp> session) {
  return std::make_unique<VixVAppImpl>(id, std::move(session));
}

}  // namespace VirtualWareRaw
