#include "vsphere/guest/guest_operations_manager_wrapper.h"

#include "soapH.h"
#include "vsphere/connection/calls/references.h"
#include "vsphere/connection/vix_supp.h"
#include "vsphere/guest/guest_errors.h"
#include "vsphere/records/property_accessor.h"

namespace VirtualWareRaw {
namespace {

ManagedObjectReference GuestOperationsManagerOf(VixSupp& session) {
  const ns1__ManagedObjectReference* reference = session.GetServiceContent().guestOperationsManager;
  if (reference == nullptr || reference->__item.empty()) {
    throw GuestComponentMissingError(COMMON_ERROR_LOCATION, "guestOperationsManager");
  }
  return Ref::Of(reference->type, reference->__item);
}

}  // namespace

GuestOperationsManagerWrapper::GuestOperationsManagerWrapper(std::shared_ptr<VixSupp> session)
    : session_(std::move(session)), guestOperationsManager_(GuestOperationsManagerOf(*session_)) {}

const ManagedObjectReference& GuestOperationsManagerWrapper::Manager(GuestManager manager) {
  switch (manager) {
    case GuestManager::Auth:
      if (!authManager_) authManager_ = ReadManager("authManager");
      return *authManager_;
    case GuestManager::File:
      if (!fileManager_) fileManager_ = ReadManager("fileManager");
      return *fileManager_;
    case GuestManager::Process:
      break;
  }
  if (!processManager_) processManager_ = ReadManager("processManager");
  return *processManager_;
}

ManagedObjectReference GuestOperationsManagerWrapper::ReadManager(const std::string& property) {
  xsd__anyType* value = session_->GetDynamicProperty(guestOperationsManager_, property);
  const auto* reference = PropertyValueAs<ns1__ManagedObjectReference>(value);
  if (reference == nullptr) throw GuestComponentMissingError(COMMON_ERROR_LOCATION, property);
  return Ref::Of(reference->type, reference->__item);
}

}  // namespace VirtualWareRaw
