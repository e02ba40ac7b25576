/*
 * Reads, changes and creates resource pools and vApps on the server. VixVAppImpl implements the
 * operations of both; the pool factories hand it out as a VixResourcePool, while the vApp
 * factories use VixVAppStrictImpl, which first checks the id. Property reads pass through Read,
 * and a missing required value becomes an ObjectError. Operations that change something instead
 * pass a prepared CallError along with the call, which describes how a refusal is to be reported.
 */
#include "vsphere/vapps/vix_vapp.h"

#include <utility>

#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "vsphere/connection/calls/creation_calls.h"
#include "vsphere/connection/calls/references.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/connection/vix_supp.h"
#include "vsphere/conversion/inventory_names.h"
#include "vsphere/conversion/reply_values.h"
#include "vsphere/conversion/vapp_values.h"
#include "vsphere/records/managed_object_reference.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {
namespace {

// A catalog text with the arguments, the call's error as cause.
Common::Error VAppError(const Common::ErrorLocation& location, std::uint32_t code, Common::MessageKey message,
                        const std::wstring& first, const std::wstring& second, const Common::Error& cause) {
  const std::wstring text = Common::Format(std::wstring(Common::GetLocalizedString(message)), first, second);
  return Common::Error(location, code, text.c_str()).SetCause(cause);
}

Common::Error NotVCenterError(const Common::ErrorLocation& location) {
  return Common::Error(location, kNotVCenterVAppErrorCode, Common::GetLocalizedString(Common::Msg::VsphereNotVCenter));
}

// A refused vApp request: the operation's text with the fault text (after
// the machine's name when there is one).
CallError VAppRefused(const Common::ErrorLocation& location, std::uint32_t code, Common::MessageKey message) {
  return CallError(location, code, message, kFaultText, std::wstring());
}
CallError VAppRefused(const Common::ErrorLocation& location, std::uint32_t code, Common::MessageKey message,
                      const std::string& machineName) {
  return CallError(location, code, message, Utf8ToWide(machineName), kFaultText);
}

// A refused creation: a name in use, else the operation's own code.
CallError CreationRefused(const Common::ErrorLocation& location, std::uint32_t code, Common::MessageKey message) {
  // Code and message are chosen only once the fault is known. For a vApp, a duplicate name gives
  // kDuplicateNameErrorCode and no message of the operation; another fault gives
  // kCreateVAppErrorCode with the message. Both lambdas capture by value because they run after
  // this function has returned.
  return CallError(
      location,
      [code](const Common::Error& cause) { return IsDuplicateNameFault(cause) ? kDuplicateNameErrorCode : code; },
      [message](VixSupp&, const Common::Error& cause) -> std::optional<Common::MessageKey> {
        if (IsDuplicateNameFault(cause)) return std::nullopt;
        return message;
      },
      kFaultText, std::wstring());
}

// One class for pools and vApps alike. What a caller may do depends on the interface a factory
// returns: through VixResourcePool the vApp operations are not reachable.
class VixVAppImpl : public VixVApp {
 public:
  VixVAppImpl(std::string id, std::shared_ptr<VixSupp> session) : id_(std::move(id)), session_(std::move(session)) {}

  std::wstring GetName() override {
    // Asked under the pool type even for a vApp. The server's text is decoded before it is
    // returned, so it can differ from the raw property.
    const std::optional<std::string> name = TextValue(Read(TypeNames::kResourcePool, CommonNames::kName));
    if (!name) throw ObjectError(CommonNames::kName);
    return DecodeName(*name);
  }

  const std::string& GetId() override { return id_; }

  std::string GetParentPoolId() override {
    const std::optional<ManagedObjectReference> parent =
        ReferenceValue(Read(TypeNames::kResourcePool, CommonNames::kParent));
    // A missing parent is an error, whereas a parent of another type gives an empty id. A pool
    // directly below a "ClusterComputeResource" therefore returns "", not the cluster's id.
    if (!parent) throw ObjectError(CommonNames::kParent);
    const bool pool = parent->type == TypeNames::kResourcePool || parent->type == TypeNames::kVirtualApp;
    return pool ? parent->Id() : std::string();
  }

  void RegisterVM(const std::string& machineName, const std::string& vmxPath) override {
    Calls::RegisterChildVM(*session_, id_, vmxPath, machineName, "RegisterChildVM",
                           VAppRefused(COMMON_ERROR_LOCATION, kRegisterVMErrorCode,
                                       Common::Msg::VsphereRegisterVmFailed, machineName));
  }

  void GetConfig(ResourcePoolConfig& config) override {
    // The allocations are written before the name is requested, so if GetName throws, config
    // already holds the new cpu and memory values.
    if (!ReadResourceConfigValue(Read(TypeNames::kResourcePool, VAppNames::kConfig), config.cpu, config.memory)) {
      throw ObjectError(VAppNames::kConfig);
    }
    config.name = GetName();
  }

  void PowerOn() override {
    Calls::PowerOnVApp(*session_, id_, "PowerOnVApp",
                       VAppRefused(COMMON_ERROR_LOCATION, kPowerOnErrorCode, Common::Msg::VspherePowerOnFailed));
  }

  void PowerOff() override {
    Calls::PowerOffVApp(*session_, id_, "PowerOffVApp",
                        VAppRefused(COMMON_ERROR_LOCATION, kPowerOffErrorCode, Common::Msg::VspherePowerOffFailed));
  }

  void SetConfig(const VAppConfig& config) override {
    // The builder is a named local so that it outlives the call that uses its Spec().
    VAppConfigSpecBuilder spec = VAppUpdateSpec(config);
    Calls::UpdateVAppConfig(
        *session_, id_, spec.Spec(),
        VAppRefused(COMMON_ERROR_LOCATION, kVAppConfigErrorCode, Common::Msg::VsphereUpdateVAppConfigFailed));
  }

  void GetConfig(VAppConfig& config) override {
    // The session frees nothing between reads: both values stay valid.
    const ReplyValue info = Read(TypeNames::kVirtualApp, VAppNames::kVAppConfig);
    // Both values are checked and the name is read before anything is written, so a failure in any
    // of the three reads leaves config untouched. Keep the two filling calls last.
    if (!IsVAppConfigValue(info)) throw ObjectError(VAppNames::kVAppConfig);
    const ReplyValue spec = Read(TypeNames::kVirtualApp, VAppNames::kConfig);
    if (!IsResourceConfigValue(spec)) throw ObjectError(VAppNames::kConfig);
    config.name = GetName();
    ReadVAppConfigValue(info, config);
    ReadResourceConfigValue(spec, config.resources.cpu, config.resources.memory);
  }

  std::string GetParentFolderId() override {
    const std::optional<ManagedObjectReference> folder =
        ReferenceValue(Read(TypeNames::kVirtualApp, CommonNames::kParentFolder));
    // Unlike a missing parent pool, a missing folder is a normal answer.
    return folder ? folder->Id() : std::string();
  }

 protected:
  VixSupp& Session() { return *session_; }

 private:
  // The type is the caller's choice and is not checked here: the same id_ is addressed as a pool
  // or as a vApp, depending on the property wanted. Each call is a new request to the session.
  ReplyValue Read(const char* type, const char* path) {
    return session_->GetDynamicProperty(Ref::Of(type, id_), path);
  }

  // Missing properties share one code; the text tells them apart by property path and object id.
  Common::Error ObjectError(const std::string& path) const {
    const std::wstring text = Common::Format(
        std::wstring(Common::GetLocalizedString(Common::Msg::VspherePropertyFailed)), path, id_);
    return Common::Error(COMMON_ERROR_LOCATION, kVAppObjectErrorCode, text.c_str());
  }

  std::string id_;
  std::shared_ptr<VixSupp> session_;
};

// A vApp factory's object: made only for an id whose "VirtualApp" name
// reads without an error.
class VixVAppStrictImpl final : public VixVAppImpl {
 public:
  // The base is built first, so GetId() and Session() are usable in the body. A throw here means
  // that the factory returns no object.
  VixVAppStrictImpl(std::string id, std::shared_ptr<VixSupp> session)
      : VixVAppImpl(std::move(id), std::move(session)) {
    // Only whether the read succeeds matters; the name itself is dropped. Any Common::Error from
    // it is reported as kNotVAppErrorCode, with the original error kept as the cause.
    try {
      (void)Session().GetDynamicProperty(Ref::VApp(GetId()), CommonNames::kName);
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
  // Checked before any spec is built or request sent, so on another kind of server nothing is
  // created.
  if (!session->IsVirtualCenter()) throw NotVCenterError(COMMON_ERROR_LOCATION);
  ResourceConfigSpecBuilder resources(config.resources);
  VAppConfigSpecBuilder spec = VAppCreationSpec(config);
  const std::string id = Calls::CreateVApp(
      *session, parentPoolId, folderId, name, resources.Spec(), spec.Spec(),
      CreationRefused(COMMON_ERROR_LOCATION, kCreateVAppErrorCode, Common::Msg::VsphereCreateVAppFailed));
  // The session is given away only now because the creation call still needed it. Building the
  // strict object costs one more request, which reads the new vApp's name.
  return std::make_unique<VixVAppStrictImpl>(id, std::move(session));
}

std::unique_ptr<VixResourcePool> CreateVixResourcePool(std::shared_ptr<VixSupp> session, const std::string& name,
                                                       const std::string& parentPoolId,
                                                       const ResourcePoolConfig& config) {
  // There is no vCenter check here, unlike for vApps. The builder must stay alive until the
  // creation call below has returned.
  ResourceConfigSpecBuilder resources(config);
  const std::string id = Calls::CreateResourcePool(*session, parentPoolId, name, resources.Spec(),
                                                   CreationRefused(COMMON_ERROR_LOCATION, kCreateResourcePoolErrorCode,
                                                                   Common::Msg::VsphereCreateResourcePoolFailed));
  // The plain class sends no request of its own, so the creation is the only call made here.
  return std::make_unique<VixVAppImpl>(id, std::move(session));
}

std::unique_ptr<VixVApp> GetVixVApp(const std::string& id, std::shared_ptr<VixSupp> session) {
  if (!session->IsVirtualCenter()) throw NotVCenterError(COMMON_ERROR_LOCATION);
  // The vCenter test comes first, so on another server the caller sees kNotVCenterVAppErrorCode
  // and the id is never looked up.
  return std::make_unique<VixVAppStrictImpl>(id, std::move(session));
}

std::unique_ptr<VixResourcePool> GetVixResourcePool(const std::string& id, std::shared_ptr<VixSupp> session) {
  // An id that does not exist is accepted here and shows up only in the first operation, such as
  // GetName.
  return std::make_unique<VixVAppImpl>(id, std::move(session));
}

}  // namespace VirtualWareRaw
