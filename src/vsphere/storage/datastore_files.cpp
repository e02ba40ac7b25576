// A datastore's folders and file search: the FileManager and the
// datastore's browser, with paths put behind the datastore's name.

#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "vsphere/connection/calls/host_calls.h"
#include "vsphere/connection/calls/references.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/conversion/inventory_names.h"
#include "vsphere/conversion/reply_values.h"
#include "vsphere/conversion/storage/datastore_collection.h"
#include "vsphere/records/managed_object_reference.h"
#include "vsphere/storage/storage_objects.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {

// The folder path goes out behind name_, the name copied when this object was made. Whatever the
// refusal, the thrown code is kCreateObjectErrorCode; the handler only decides which cause goes
// with it.
void VixStorageImpl::CreateFolder(const std::string& path, bool createParents) {
  // Without a cause, unless the folder is there already.
  Calls::MakeDirectory(*supp_, datacenterId_, MakeDatastoreFilePath(name_, path), createParents,
                       CallError(COMMON_ERROR_LOCATION, kCreateObjectErrorCode)
                           .WithCause([&path](const Common::Error& callError) {
                             // An empty error stands for no cause. Capturing path by reference is
                             // enough because the CallError is a temporary that lives until the
                             // call's statement ends.
                             if (!IsFileAlreadyExistsFault(callError)) return Common::Error();
                             const std::wstring text = Common::Format(
                                 std::wstring(Common::GetLocalizedString(Common::Msg::VsphereDestinationExists)),
                                 Utf8ToWide(path));
                             return Common::Error(COMMON_ERROR_LOCATION, kAlreadyExistsErrorCode, text.c_str());
                           }));
}

void VixStorageImpl::DeleteFolder(const std::string& path) {
  // Two failures share one code: the call itself throws a refusal, while a false return is thrown
  // here with the text for a missing result.
  if (!Calls::DeleteDatastoreFile(*supp_, datacenterId_, MakeDatastoreFilePath(name_, path), "DeleteFolder",
                                  CallError(COMMON_ERROR_LOCATION, kRemoveObjectErrorCode))) {
    throw Common::Error(COMMON_ERROR_LOCATION, kRemoveObjectErrorCode,
                        Common::GetLocalizedString(Common::Msg::VsphereOperationResultMissing));
  }
}

std::list<std::string> VixStorageImpl::FindFiles(const std::string& path, const std::vector<std::string>& patterns) {
  const ManagedObjectReference datastore = Ref::Datastore(id_);
  const std::optional<ManagedObjectReference> browser =
      ReferenceValue(supp_->GetDynamicProperty(datastore, DatastoreNames::kBrowser));
  // The search runs on the datastore's browser object, not on the datastore, so its reference is
  // read first, by id_ and afresh for each search.
  if (!browser) {
    const std::wstring text = Common::Format(
        std::wstring(Common::GetLocalizedString(Common::Msg::VspherePropertyFailed)), DatastoreNames::kBrowser, id_);
    throw Common::Error(COMMON_ERROR_LOCATION, kVAppObjectErrorCode, text.c_str());
  }

  // An empty path searches the root, named by the datastore's name alone; other paths are put
  // behind that name.
  std::optional<std::list<std::string>> paths = SearchResultPaths(Calls::SearchDatastore(
      *supp_, *browser, path.empty() ? MakeDatastorePath(name_) : MakeDatastoreFilePath(name_, path), patterns,
      "SearchDatastore", CallError(COMMON_ERROR_LOCATION, kFindFilesErrorCode)));
  // Having no list at all is the error here; an empty list is an ordinary answer and is returned
  // as it is.
  if (!paths) {
    throw Common::Error(COMMON_ERROR_LOCATION, kFindFilesErrorCode,
                        Common::GetLocalizedString(Common::Msg::VsphereOperationResultMissing));
  }
  // *paths is not a plain local name, so without the move the list would be copied.
  return std::move(*paths);
}

}  // namespace VirtualWareRaw
