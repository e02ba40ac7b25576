/*
 * Carries out file work inside a guest: trace the request, send it through the access point's
 * OnManager, then shape the answer for the caller. The lambdas capture the arguments by reference,
 * which holds because OnManager runs them before it returns. Download and listing answers come
 * back as optionals that are tested after OnManager, so a malformed one leaves as 0x53009A itself,
 * not wrapped in 0x53008B. MakeDirectory alone inspects a failure, to tell an existing destination
 * from other errors.
 */
#include "vsphere/guest/filesystem_access.h"

#include <vector>

#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "core/strings/value_text.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/conversion/guest/guest_files.h"
#include "vsphere/guest/guest_file_object_snapshot.h"
#include "vsphere/guest/guest_trace.h"

namespace VirtualWareRaw {
namespace {

// Takes the location from its caller, so the error points at MakeDirectory and not at this helper.
// The cause is the error OnManager threw, so the chain runs from this error to 0x53008B to the
// error of the call.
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
  // The trace is written before the request, so it is there even when the call fails.
  TraceWithLocation(COMMON_ERROR_LOCATION, Common::Format(L"VixGuestFS::CreateTempFile(prefix={0}, suffix={1}, dir={2})",
                                                         prefix, suffix, directory));
  return accessPoint_->OnManager(GuestManager::File, "CreateTemporaryFileInGuest", [&](VixSupp& session, auto target) {
    return Calls::CreateTemporaryFileInGuest(session, target, prefix, suffix, directory);
  });
}

void FilesystemAccess::RemoveFile(const std::string& path) {
  TraceWithLocation(COMMON_ERROR_LOCATION, Common::Format(L"VixGuestFS::RemoveFile({0})", path));
  accessPoint_->OnManager(GuestManager::File, "DeleteFileInGuest",
                          [&](VixSupp& session, auto target) { Calls::DeleteFileInGuest(session, target, path); });
}

void FilesystemAccess::MakeDirectory(const std::string& path, bool createParent) {
  TraceWithLocation(COMMON_ERROR_LOCATION, Common::Format(L"VixGuestFS::MakeDirectory(path={0}, createParent={1})",
                                                         path, Common::BoolToString(createParent)));
  try {
    accessPoint_->OnManager(GuestManager::File, "MakeDirectoryInGuest", [&](VixSupp& session, auto target) {
      Calls::MakeDirectoryInGuest(session, target, path, createParent);
    });
  } catch (const Common::Error& error) {
    // What arrives here is already the 0x53008B wrapper with the real error as its cause, so the
    // test receives the wrapper and not the bare fault.
    if (IsFileAlreadyExistsFault(error)) {
      throw DirectoryExistsError(COMMON_ERROR_LOCATION, path, error);
    }
    // Rethrows the same error object, so other failures keep their code, location and cause.
    throw;
  }
}

// The recursive flag goes out with one request; this side neither lists nor deletes the contents
// one by one.
void FilesystemAccess::RemoveDir(const std::string& path, bool recursive) {
  TraceWithLocation(COMMON_ERROR_LOCATION, Common::Format(L"VixGuestFS::RemoveDir(path={0}, recursive={1})", path,
                                                         Common::BoolToString(recursive)));
  accessPoint_->OnManager(GuestManager::File, "DeleteDirectyrInGuest", [&](VixSupp& session, auto target) {
    Calls::DeleteDirectoryInGuest(session, target, path, recursive);
  });
}

void FilesystemAccess::MoveFile(const std::string& source, const std::string& destination, bool overwrite) {
  TraceWithLocation(COMMON_ERROR_LOCATION, Common::Format(L"VixGuestFS::MoveFile(src={0}, dst={1}, overwrite={2})",
                                                         source, destination, Common::BoolToString(overwrite)));
  // No check for an existing destination is made here. The overwrite flag leaves that to the
  // guest, and a refusal leaves as the plain 0x53008B wrapper, without the special error
  // MakeDirectory gives.
  accessPoint_->OnManager(GuestManager::File, "MoveFileInGuest", [&](VixSupp& session, auto target) {
    Calls::MoveFileInGuest(session, target, source, destination, overwrite);
  });
}

// The size must be known before the transfer, since it is part of the request that yields the URL.
std::string FilesystemAccess::UploadFile(const std::string& path, std::uint64_t size, bool overwrite) {
  TraceWithLocation(COMMON_ERROR_LOCATION, Common::Format(L"VixGuestFS::UploadFile(path={0}, size={1}, overwrite={2})",
                                                         path, static_cast<unsigned long long>(size),
                                                         Common::BoolToString(overwrite)));
  const std::string url =
      accessPoint_->OnManager(GuestManager::File, "InitialteFileTransferToGuest", [&](VixSupp& session, auto target) {
        return Calls::InitiateFileTransferToGuest(session, target, path, size, overwrite);
      });
  // Runs after OnManager has returned, so an error raised while the URL is resolved is not wrapped
  // in 0x53008B.
  return accessPoint_->Session().ResolveUrlHost(url);
}

std::string FilesystemAccess::DownloadFile(const std::string& path, std::int64_t& size) {
  TraceWithLocation(COMMON_ERROR_LOCATION, Common::Format(L"VixGuestFS::DownloadFile(path={0})", path));
  // The reply is read inside the lambda, so an error thrown while reading it is wrapped like a
  // failed call. An empty optional passes through and is judged below.
  const std::optional<GuestFileTransfer> transfer =
      accessPoint_->OnManager(GuestManager::File, "InitiateFileTransferFromGuest", [&](VixSupp& session, auto target) {
        return ReadGuestFileTransfer(Calls::InitiateFileTransferFromGuest(session, target, path));
      });
  if (!transfer) throw CallResultsError(COMMON_ERROR_LOCATION);
  // Set only once the answer has proved complete; if the request or its reading fails, the
  // caller's variable keeps its old value.
  size = transfer->size;
  return accessPoint_->Session().ResolveUrlHost(transfer->url);
}

// Fetches one page per call and does not loop: count and startIdx go out as given, and remaining
// is handed back so that the caller can decide whether to ask again.
std::unique_ptr<Iterator<VixGuestOS::FileSystem::Object>> FilesystemAccess::ListFiles(const std::string& path,
                                                                                        const std::string& pattern,
                                                                                        std::int32_t count,
                                                                                        std::int32_t startIdx,
                                                                                        std::int32_t& remaining) {
  TraceWithLocation(COMMON_ERROR_LOCATION,
                    Common::Format(L"VixGuestFS::ListFiles(path={0}, pattern={1}, count={2}, startIdx={3})", path,
                                  pattern, static_cast<long long>(count), static_cast<long long>(startIdx)));
  const std::optional<GuestFileListing> page =
      accessPoint_->OnManager(GuestManager::File, "ListFilesInGuest", [&](VixSupp& session, auto target) {
        return ReadGuestFileListing(Calls::ListFilesInGuest(session, target, path, pattern, count, startIdx));
      });
  if (!page) throw CallResultsError(COMMON_ERROR_LOCATION);
  remaining = page->remaining;
  // The range constructor builds each snapshot in place from its entry, which is why the explicit
  // snapshot constructor can be used. A page without files gives an iterator over nothing, not an
  // error.
  std::vector<GuestFileObjectSnapshot> files(page->files.begin(), page->files.end());
  return std::make_unique<ObjectsArrayIterator<VixGuestOS::FileSystem::Object, GuestFileObjectSnapshot>>(
      std::move(files));
}

}  // namespace VirtualWareRaw
