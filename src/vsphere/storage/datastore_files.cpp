// A datastore's folders and file search: the FileManager and the
// datastore's browser, with paths put behind the datastore's name.

#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "soapH.h"
#include "vsphere/connection/vim_binding.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/conversion/inventory_names.h"
#include "vsphere/inventory/view_values.h"
#include "vsphere/records/managed_object_reference.h"
#include "vsphere/storage/storage_objects.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {
namespace {

constexpr std::int32_t kNoTimeout = 2147483647;

// The session's text of the last fault.
Common::Error DatastoreCallError(const Common::ErrorLocation& location, std::uint32_t code, VixSupp& supp) {
  const std::wstring text = supp.GetLastFaultText();
  return Common::Error(location, code, text.c_str());
}

}  // namespace

void VixStorageImpl::CreateFolder(const std::string& path, bool createParents) {
  ManagedObjectReference datacenter(TypeNames::kDatacenter, datacenterId_);
  bool createParentsFlag = createParents;
  ns1__MakeDirectoryRequestType request;
  request._USCOREthis = supp_->GetServiceContent().fileManager;
  request.name = MakeDatastoreFilePath(name_, path);
  request.datacenter = &datacenter;
  request.createParentDirectories = &createParentsFlag;
  _ns1__MakeDirectoryResponse response;
  const Common::Error error =
      supp_->Call(&VimBindingProxy::MakeDirectory, &request, response, CreateSoapFaultControl(0, 1));
  if (!error.IsSet()) return;
  Common::Error failure = DatastoreCallError(COMMON_ERROR_LOCATION, kCreateObjectErrorCode, *supp_);
  if (IsFaultTypeId(error, SOAP_TYPE_ns1__FileAlreadyExists)) {
    const std::wstring text = Common::Format(
        std::wstring(Common::GetLocalizedString(Common::Msg::VsphereDestinationExists)), Utf8ToWide(path));
    failure.SetCause(Common::Error(COMMON_ERROR_LOCATION, kAlreadyExistsErrorCode, text.c_str()));
  }
  throw failure;
}

void VixStorageImpl::DeleteFolder(const std::string& path) {
  ManagedObjectReference datacenter(TypeNames::kDatacenter, datacenterId_);
  ns1__DeleteDatastoreFileRequestType request;
  request._USCOREthis = supp_->GetServiceContent().fileManager;
  request.name = MakeDatastoreFilePath(name_, path);
  request.datacenter = &datacenter;
  _ns1__DeleteDatastoreFile_USCORETaskResponse response;
  const Common::Error error =
      supp_->Call(&VimBindingProxy::DeleteDatastoreFile_USCORETask, &request, response, CreateSoapFaultControl(0, 1));
  if (error.IsSet()) throw DatastoreCallError(COMMON_ERROR_LOCATION, kRemoveObjectErrorCode, *supp_).SetCause(error);
  if (response.returnval == nullptr) {
    throw Common::Error(COMMON_ERROR_LOCATION, kRemoveObjectErrorCode,
                        Common::GetLocalizedString(Common::Msg::VsphereOperationResultMissing));
  }
  supp_->WaitForTaskResultId("DeleteFolder", response.returnval->__item, kNoTimeout);
}

std::list<std::string> VixStorageImpl::FindFiles(const std::string& path, const std::vector<std::string>& patterns) {
  const ManagedObjectReference datastore(TypeNames::kDatastore, id_);
  const auto* browserValue =
      detail::ValueAs<ns1__ManagedObjectReference>(supp_->GetDynamicProperty(datastore, DatastoreNames::kBrowser));
  if (browserValue == nullptr) {
    const std::wstring text = Common::Format(
        std::wstring(Common::GetLocalizedString(Common::Msg::VspherePropertyFailed)), DatastoreNames::kBrowser, id_);
    throw Common::Error(COMMON_ERROR_LOCATION, kVAppObjectErrorCode, text.c_str());
  }
  // The value lives in the session's context until the next purge; the request keeps its own.
  ManagedObjectReference browser(browserValue->type, browserValue->__item);

  ns1__HostDatastoreBrowserSearchSpec spec;
  spec.matchPattern = patterns;
  ns1__SearchDatastoreRequestType request;
  request._USCOREthis = &browser;
  request.datastorePath = path.empty() ? MakeDatastorePath(name_) : MakeDatastoreFilePath(name_, path);
  request.searchSpec = &spec;
  _ns1__SearchDatastore_USCORETaskResponse response;
  const Common::Error error =
      supp_->Call(&VimBindingProxy::SearchDatastore_USCORETask, &request, response, CreateSoapFaultControl(0, 1));
  if (error.IsSet()) throw DatastoreCallError(COMMON_ERROR_LOCATION, kFindFilesErrorCode, *supp_).SetCause(error);
  const xsd__anyType* result =
      response.returnval != nullptr ? supp_->WaitForTaskResult("SearchDatastore", response.returnval->__item, kNoTimeout)
                                    : nullptr;
  const auto* found = detail::ValueAs<ns1__HostDatastoreBrowserSearchResults>(result);
  if (found == nullptr) {
    throw Common::Error(COMMON_ERROR_LOCATION, kFindFilesErrorCode,
                        Common::GetLocalizedString(Common::Msg::VsphereOperationResultMissing));
  }
  std::list<std::string> paths;
  for (const ns1__FileInfo* file : found->file) {
    if (file != nullptr) paths.push_back(file->path);
  }
  return paths;
}

}  // namespace VirtualWareRaw
