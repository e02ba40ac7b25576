#include "vsphere/guest/filesystem_access.h"

#include <vector>

#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "core/strings/value_text.h"
#include "soapH.h"
#include "vsphere/connection/vim_binding.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/guest/guest_file_object_snapshot.h"
#include "vsphere/guest/guest_trace.h"

namespace VirtualWareRaw {
namespace {

Common::Error DirectoryExistsError(const Common::ErrorLocation& location, const std::string& path,
                                   const Common::Error& cause) {
  const std::wstring text =
      Common::Format(std::wstring(Common::GetLocalizedString(Common::Msg::VsphereDestinationExists)), path);
  Common::Error error(location, kAlreadyExistsErrorCode, text.c_str());
  error.SetCause(cause);
  return error;
}

}  // namespace

std::string FilesystemAccess::CreateTempFile(const std::string& prefix, const std::string& suffix,
                                             const std::string& directory) {
  TraceWithLocation(COMMON_ERROR_LOCATION, Common::Format(L"VixGuestFS::CreateTempFile(prefix={0}, suffix={1}, dir={2})",
                                                         prefix, suffix, directory));
  ns1__CreateTemporaryFileInGuestRequestType request;
  request.prefix = prefix;
  request.suffix = suffix;
  std::string directoryPath = directory;
  // Left out, not sent empty: the guest then picks its own folder.
  if (!directory.empty()) request.directoryPath = &directoryPath;
  _ns1__CreateTemporaryFileInGuestResponse response;
  accessPoint_->CallToFileManager(&VimBindingProxy::CreateTemporaryFileInGuest, request, response,
                                  "CreateTemporaryFileInGuest");
  return response.returnval;
}

void FilesystemAccess::RemoveFile(const std::string& path) {
  TraceWithLocation(COMMON_ERROR_LOCATION, Common::Format(L"VixGuestFS::RemoveFile({0})", path));
  ns1__DeleteFileInGuestRequestType request;
  request.filePath = path;
  _ns1__DeleteFileInGuestResponse response;
  accessPoint_->CallToFileManager(&VimBindingProxy::DeleteFileInGuest, request, response, "DeleteFileInGuest");
}

void FilesystemAccess::MakeDirectory(const std::string& path, bool createParent) {
  TraceWithLocation(COMMON_ERROR_LOCATION, Common::Format(L"VixGuestFS::MakeDirectory(path={0}, createParent={1})",
                                                         path, Common::BoolToString(createParent)));
  ns1__MakeDirectoryInGuestRequestType request;
  request.directoryPath = path;
  request.createParentDirectories = createParent;
  _ns1__MakeDirectoryInGuestResponse response;
  try {
    accessPoint_->CallToFileManager(&VimBindingProxy::MakeDirectoryInGuest, request, response,
                                    "MakeDirectoryInGuest");
  } catch (const Common::Error& error) {
    if (HasVimFault(error, "FileAlreadyExists", SOAP_TYPE_ns1__FileAlreadyExists)) {
      throw DirectoryExistsError(COMMON_ERROR_LOCATION, path, error);
    }
    throw;
  }
}

void FilesystemAccess::RemoveDir(const std::string& path, bool recursive) {
  TraceWithLocation(COMMON_ERROR_LOCATION, Common::Format(L"VixGuestFS::RemoveDir(path={0}, recursive={1})", path,
                                                         Common::BoolToString(recursive)));
  ns1__DeleteDirectoryInGuestRequestType request;
  request.directoryPath = path;
  request.recursive = recursive;
  _ns1__DeleteDirectoryInGuestResponse response;
  accessPoint_->CallToFileManager(&VimBindingProxy::DeleteDirectoryInGuest, request, response,
                                  "DeleteDirectyrInGuest");
}

void FilesystemAccess::MoveFile(const std::string& source, const std::string& destination, bool overwrite) {
  TraceWithLocation(COMMON_ERROR_LOCATION, Common::Format(L"VixGuestFS::MoveFile(src={0}, dst={1}, overwrite={2})",
                                                         source, destination, Common::BoolToString(overwrite)));
  ns1__MoveFileInGuestRequestType request;
  request.srcFilePath = source;
  request.dstFilePath = destination;
  request.overwrite = overwrite;
  _ns1__MoveFileInGuestResponse response;
  accessPoint_->CallToFileManager(&VimBindingProxy::MoveFileInGuest, request, response, "MoveFileInGuest");
}

std::string FilesystemAccess::UploadFile(const std::string& path, std::uint64_t size, bool overwrite) {
  TraceWithLocation(COMMON_ERROR_LOCATION, Common::Format(L"VixGuestFS::UploadFile(path={0}, size={1}, overwrite={2})",
                                                         path, static_cast<unsigned long long>(size),
                                                         Common::BoolToString(overwrite)));
  ns1__GuestFileAttributes noAttributes;
  ns1__InitiateFileTransferToGuestRequestType request;
  request.guestFilePath = path;
  request.fileAttributes = &noAttributes;
  request.fileSize = static_cast<LONG64>(size);
  request.overwrite = overwrite;
  _ns1__InitiateFileTransferToGuestResponse response;
  accessPoint_->CallToFileManager(&VimBindingProxy::InitiateFileTransferToGuest, request, response,
                                  "InitialteFileTransferToGuest");
  return accessPoint_->Session().ResolveUrlHost(response.returnval);
}

std::string FilesystemAccess::DownloadFile(const std::string& path, std::int64_t& size) {
  TraceWithLocation(COMMON_ERROR_LOCATION, Common::Format(L"VixGuestFS::DownloadFile(path={0})", path));
  ns1__InitiateFileTransferFromGuestRequestType request;
  request.guestFilePath = path;
  _ns1__InitiateFileTransferFromGuestResponse response;
  accessPoint_->CallToFileManager(&VimBindingProxy::InitiateFileTransferFromGuest, request, response,
                                  "InitiateFileTransferFromGuest");
  if (response.returnval == nullptr) throw CallResultsError(COMMON_ERROR_LOCATION);
  size = response.returnval->size;
  return accessPoint_->Session().ResolveUrlHost(response.returnval->url);
}

std::unique_ptr<Iterator<VixGuestOS::FileSystem::Object>> FilesystemAccess::ListFiles(const std::string& path,
                                                                                        const std::string& pattern,
                                                                                        std::int32_t count,
                                                                                        std::int32_t startIdx,
                                                                                        std::int32_t& remaining) {
  TraceWithLocation(COMMON_ERROR_LOCATION,
                    Common::Format(L"VixGuestFS::ListFiles(path={0}, pattern={1}, count={2}, startIdx={3})", path,
                                  pattern, static_cast<long long>(count), static_cast<long long>(startIdx)));
  ns1__ListFilesInGuestRequestType request;
  request.filePath = path;
  // Zeros and an empty pattern are left out so that the host's defaults apply.
  int index = startIdx;
  int maxResults = count;
  std::string matchPattern = pattern;
  if (startIdx != 0) request.index = &index;
  if (count != 0) request.maxResults = &maxResults;
  if (!pattern.empty()) request.matchPattern = &matchPattern;
  _ns1__ListFilesInGuestResponse response;
  accessPoint_->CallToFileManager(&VimBindingProxy::ListFilesInGuest, request, response, "ListFilesInGuest");
  if (response.returnval == nullptr) throw CallResultsError(COMMON_ERROR_LOCATION);
  remaining = response.returnval->remaining;
  std::vector<GuestFileObjectSnapshot> files;
  for (const ns1__GuestFileInfo* info : response.returnval->files) {
    if (info == nullptr) throw CallResultsError(COMMON_ERROR_LOCATION);
    files.emplace_back(*info);
  }
  return std::make_unique<ObjectsArrayIterator<VixGuestOS::FileSystem::Object, GuestFileObjectSnapshot>>(
      std::move(files));
}

}  // namespace VirtualWareRaw
