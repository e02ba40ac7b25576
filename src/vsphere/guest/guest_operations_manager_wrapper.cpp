/*
 * Finds the guest operations manager when constructed and the managers behind it on demand.
 * Manager fills an optional per kind through ReadManager and afterwards answers from it without
 * asking the host.
 */
#include "vsphere/guest/guest_operations_manager_wrapper.h"

#include "vsphere/connection/vix_supp.h"
#include "vsphere/conversion/reply_values.h"
#include "vsphere/conversion/service_content.h"
#include "vsphere/guest/guest_errors.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {
namespace {

ManagedObjectReference GuestOperationsManagerOf(VixSupp& session) {
  std::optional<ManagedObjectReference> manager = ServiceContentManager(session, ServiceManager::GuestOperations);
  // A reference with an empty id counts as missing, just like no reference at all.
  if (!manager || manager->Id().empty()) {
    throw GuestComponentMissingError(COMMON_ERROR_LOCATION, GuestOperationsNames::kGuestOperationsManager);
  }
  return std::move(*manager);
}

}  // namespace

// The parameter is moved from first, so the lookup must use session_. That works because session_
// is declared before guestOperationsManager_ and is therefore initialized before it.
GuestOperationsManagerWrapper::GuestOperationsManagerWrapper(std::shared_ptr<VixSupp> session)
    : session_(std::move(session)), guestOperationsManager_(GuestOperationsManagerOf(*session_)) {}

const ManagedObjectReference& GuestOperationsManagerWrapper::Manager(GuestManager manager) {
  switch (manager) {
    case GuestManager::Auth:
      // ReadManager throws before the assignment, so a failed read leaves the optional empty and
      // the next call asks again.
      if (!authManager_) authManager_ = ReadManager(GuestOperationsNames::kAuthManager);
      return *authManager_;
    case GuestManager::File:
      if (!fileManager_) fileManager_ = ReadManager(GuestOperationsNames::kFileManager);
      return *fileManager_;
    case GuestManager::Process:
      // Process is handled after the switch, so that path also ends the function with a return.
      break;
  }
  if (!processManager_) processManager_ = ReadManager(GuestOperationsNames::kProcessManager);
  return *processManager_;
}

ManagedObjectReference GuestOperationsManagerWrapper::ReadManager(const std::string& property) {
  std::optional<ManagedObjectReference> reference =
      ReferenceValue(session_->GetDynamicProperty(guestOperationsManager_, property));
  if (!reference) throw GuestComponentMissingError(COMMON_ERROR_LOCATION, property);
  return std::move(*reference);
}

}  // namespace VirtualWareRaw
