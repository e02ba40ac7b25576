/*
 * Copies managers, the root folder and product data out of the session's service content into
 * plain records. The two reference getters pass the chosen pointer through ReferenceValue, which
 * copies type and id and turns an absent reference into nullopt. Product data comes from the
 * service content or from a property value, and both routes end in ReadAbout, so they fill the
 * record alike.
 */
#include "vsphere/conversion/service_content.h"

#include "soapH.h"
#include "vsphere/connection/vix_supp.h"
#include "vsphere/connection/value_as.h"
#include "vsphere/conversion/reply_values.h"

namespace VirtualWareRaw {
namespace {

// The result points into the content and can be null, so callers here convert it at once and do
// not keep it.
const ns1__ManagedObjectReference* ManagerOf(const ns1__ServiceContent& content, ServiceManager manager) {
  switch (manager) {
    case ServiceManager::Authorization:
      return content.authorizationManager;
    case ServiceManager::CustomFields:
      return content.customFieldsManager;
    case ServiceManager::GuestOperations:
      return content.guestOperationsManager;
    case ServiceManager::License:
      return content.licenseManager;
    case ServiceManager::StorageResource:
      // Leaves the switch for the return below, which also serves an enumerator added without a
      // case of its own.
      break;
  }
  return content.storageResourceManager;
}

ServerAbout ReadAbout(const ns1__AboutInfo& about) {
  ServerAbout record;
  record.fullName = about.fullName;
  record.name = about.name;
  record.vendor = about.vendor;
  record.version = about.version;
  record.build = about.build;
  record.apiVersion = about.apiVersion;
  record.hasLicenseProductName = about.licenseProductName != nullptr;
  // Optional in the reply: without it the record keeps its default.
  if (about.instanceUuid != nullptr) record.instanceUuid = *about.instanceUuid;
  return record;
}

}  // namespace

std::optional<ManagedObjectReference> ServiceContentManager(VixSupp& session, ServiceManager manager) {
  return ReferenceValue(ManagerOf(session.GetServiceContent(), manager));
}

std::optional<ManagedObjectReference> ServiceContentRootFolder(VixSupp& session) {
  return ReferenceValue(session.GetServiceContent().rootFolder);
}

std::optional<ServerAbout> ServiceContentAbout(VixSupp& session) {
  const ns1__AboutInfo* about = session.GetServiceContent().about;
  if (about == nullptr) return std::nullopt;
  return ReadAbout(*about);
}

std::optional<ServerAbout> AboutValue(ReplyValue value) {
  const auto* about = detail::ValueAs<ns1__AboutInfo>(value);
  if (about == nullptr) return std::nullopt;
  return ReadAbout(*about);
}

}  // namespace VirtualWareRaw
