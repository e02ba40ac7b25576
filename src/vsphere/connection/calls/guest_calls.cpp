/*
 * Sends file, directory, process and credential requests to the guest of a machine. A call here
 * builds a generated request on its stack, fills the members of its own operation and hands it to
 * SendToGuest, which adds the manager, machine and credentials and sends it. What comes back is
 * read from the response object after the send has returned. Optional members are pointers to
 * locals, and a pointer left null keeps the member out of the request. GuestCredentials owns the
 * authentication object that the requests only borrow.
 */
#include "vsphere/connection/calls/guest_calls.h"

#include "vsphere/connection/calls/call_runs.h"
#include "vsphere/connection/calls/references.h"

namespace VirtualWareRaw::Calls {

using namespace CallRuns;

namespace {

// Fills the members every guest request begins with and sends it.
template <class Request, class Response>
void SendToGuest(VixSupp& session, const GuestTarget& target, int (VimBindingProxy::*operation)(Request*, Response&),
                 Request& request, Response& response) {
  // The manager is copied because the request takes a non-const pointer while the target holds a
  // const reference. Both references are locals of this function, so the request must not be used
  // again after it returns: its pointers would dangle.
  ns1__ManagedObjectReference manager = target.manager;
  ManagedObjectReference machine = Ref::Vm(target.vmId);
  request._USCOREthis = &manager;
  request.vm = &machine;
  // The pointer is borrowed from the target's credentials, which have to outlive the send.
  // Credentials that have been moved from would give null here.
  request.auth = target.credentials.Authentication();
  // Guest calls take no CallError from their caller, so an empty one is passed, together with the
  // retry rule.
  Send(session, operation, request, response, CallError(), FiveRetries());
}

}  // namespace

// The authentication object is allocated once and then shared by the requests made with these
// credentials, so the strings are copied into it a single time.
GuestCredentials::GuestCredentials(const std::string& userName, const std::string& password)
    : authentication_(std::make_unique<ns1__NamePasswordAuthentication>()) {
  authentication_->interactiveSession = false;
  authentication_->username = userName;
  authentication_->password = password;
}

// The moves and the destructor are defaulted here and not in the header, because the header only
// forward-declares the authentication class and unique_ptr needs the complete type to delete it.
GuestCredentials::GuestCredentials(GuestCredentials&&) noexcept = default;
GuestCredentials& GuestCredentials::operator=(GuestCredentials&&) noexcept = default;
GuestCredentials::~GuestCredentials() = default;

// Hands out the base-class pointer without giving up ownership; the caller must not delete it. The
// conversion from the derived class also needs the complete type, which is known here.
ns1__GuestAuthentication* GuestCredentials::Authentication() const { return authentication_.get(); }

// Sends nothing beyond the common members and returns nothing: coming back without an exception is
// the positive answer.
void ValidateCredentialsInGuest(VixSupp& session, const GuestTarget& target) {
  ns1__ValidateCredentialsInGuestRequestType request;
  _ns1__ValidateCredentialsInGuestResponse response;
  SendToGuest(session, target, &VimBindingProxy::ValidateCredentialsInGuest, request, response);
}

std::string CreateTemporaryFileInGuest(VixSupp& session, const GuestTarget& target, const std::string& prefix,
                                       const std::string& suffix, const std::string& directory) {
  ns1__CreateTemporaryFileInGuestRequestType request;
  request.prefix = prefix;
  request.suffix = suffix;
  std::string directoryPath = directory;
  // The pointer goes to the local copy, as the member is not const. With an empty directory it
  // stays null and the member is left out, which is different from sending an empty path.
  if (!directory.empty()) request.directoryPath = &directoryPath;
  _ns1__CreateTemporaryFileInGuestResponse response;
  SendToGuest(session, target, &VimBindingProxy::CreateTemporaryFileInGuest, request, response);
  return response.returnval;
}

void DeleteFileInGuest(VixSupp& session, const GuestTarget& target, const std::string& path) {
  ns1__DeleteFileInGuestRequestType request;
  request.filePath = path;
  _ns1__DeleteFileInGuestResponse response;
  SendToGuest(session, target, &VimBindingProxy::DeleteFileInGuest, request, response);
}

void MakeDirectoryInGuest(VixSupp& session, const GuestTarget& target, const std::string& path, bool createParents) {
  ns1__MakeDirectoryInGuestRequestType request;
  request.directoryPath = path;
  request.createParentDirectories = createParents;
  _ns1__MakeDirectoryInGuestResponse response;
  SendToGuest(session, target, &VimBindingProxy::MakeDirectoryInGuest, request, response);
}

void DeleteDirectoryInGuest(VixSupp& session, const GuestTarget& target, const std::string& path, bool recursive) {
  ns1__DeleteDirectoryInGuestRequestType request;
  request.directoryPath = path;
  request.recursive = recursive;
  _ns1__DeleteDirectoryInGuestResponse response;
  SendToGuest(session, target, &VimBindingProxy::DeleteDirectoryInGuest, request, response);
}

void MoveFileInGuest(VixSupp& session, const GuestTarget& target, const std::string& source,
                     const std::string& destination, bool overwrite) {
  ns1__MoveFileInGuestRequestType request;
  request.srcFilePath = source;
  request.dstFilePath = destination;
  request.overwrite = overwrite;
  _ns1__MoveFileInGuestResponse response;
  SendToGuest(session, target, &VimBindingProxy::MoveFileInGuest, request, response);
}

std::string InitiateFileTransferToGuest(VixSupp& session, const GuestTarget& target, const std::string& path,
                                        std::uint64_t size, bool overwrite) {
  // An attributes object is sent with its members as constructed, instead of a null pointer. It is
  // declared before the request and lives until the send is done.
  ns1__GuestFileAttributes noAttributes;
  ns1__InitiateFileTransferToGuestRequestType request;
  request.guestFilePath = path;
  request.fileAttributes = &noAttributes;
  // The request's size field is a signed 64-bit number, hence the explicit cast from the unsigned
  // size.
  request.fileSize = static_cast<LONG64>(size);
  request.overwrite = overwrite;
  _ns1__InitiateFileTransferToGuestResponse response;
  SendToGuest(session, target, &VimBindingProxy::InitiateFileTransferToGuest, request, response);
  return response.returnval;
}

// Passes on the pointer from the response as it is, neither copied nor checked for null.
ns1__FileTransferInformation* InitiateFileTransferFromGuest(VixSupp& session, const GuestTarget& target,
                                                            const std::string& path) {
  ns1__InitiateFileTransferFromGuestRequestType request;
  request.guestFilePath = path;
  _ns1__InitiateFileTransferFromGuestResponse response;
  SendToGuest(session, target, &VimBindingProxy::InitiateFileTransferFromGuest, request, response);
  return response.returnval;
}

ns1__GuestListFileInfo* ListFilesInGuest(VixSupp& session, const GuestTarget& target, const std::string& path,
                                         const std::string& pattern, std::int32_t count, std::int32_t startIndex) {
  ns1__ListFilesInGuestRequestType request;
  request.filePath = path;
  int index = startIndex;
  int maxResults = count;
  std::string matchPattern = pattern;
  // Zero stands for not given in both numbers. With startIndex 50 and count 0 the request carries
  // the index 50 and no maxResults; with startIndex 0 and count 100 it is the other way round. A
  // caller can therefore not send an explicit zero.
  if (startIndex != 0) request.index = &index;
  if (count != 0) request.maxResults = &maxResults;
  if (!pattern.empty()) request.matchPattern = &matchPattern;
  _ns1__ListFilesInGuestResponse response;
  SendToGuest(session, target, &VimBindingProxy::ListFilesInGuest, request, response);
  return response.returnval;
}

std::vector<std::string> ReadEnvironmentVariableInGuest(VixSupp& session, const GuestTarget& target,
                                                        const std::vector<std::string>& names) {
  ns1__ReadEnvironmentVariableInGuestRequestType request;
  // The names are copied into the request as they are; an empty list is not stopped here.
  request.names = names;
  _ns1__ReadEnvironmentVariableInGuestResponse response;
  SendToGuest(session, target, &VimBindingProxy::ReadEnvironmentVariableInGuest, request, response);
  return response.returnval;
}

std::int64_t StartProgramInGuest(VixSupp& session, const GuestTarget& target, const std::string& workingDirectory,
                                 const std::string& programPath, const std::string& arguments) {
  // The program is described in a separate spec object that the request only points to, so it must
  // stay alive until SendToGuest has returned.
  ns1__GuestProgramSpec program;
  program.programPath = programPath;
  program.arguments = arguments;
  std::string directory = workingDirectory;
  if (!workingDirectory.empty()) program.workingDirectory = &directory;
  ns1__StartProgramInGuestRequestType request;
  request.spec = &program;
  _ns1__StartProgramInGuestResponse response;
  SendToGuest(session, target, &VimBindingProxy::StartProgramInGuest, request, response);
  // This is the process id from the guest's answer; nothing here waits for the program to end. The
  // id can be given to ListProcessesInGuest or TerminateProcessInGuest.
  return response.returnval;
}

std::vector<ns1__GuestProcessInfo*> ListProcessesInGuest(VixSupp& session, const GuestTarget& target,
                                                         const std::vector<std::int64_t>& pids) {
  ns1__ListProcessesInGuestRequestType request;
  // The ids are converted one by one through the iterators, since the generated list may use a
  // different 64-bit type than std::int64_t and a plain assignment would then not compile.
  request.pids.assign(pids.begin(), pids.end());
  _ns1__ListProcessesInGuestResponse response;
  SendToGuest(session, target, &VimBindingProxy::ListProcessesInGuest, request, response);
  return response.returnval;
}

void TerminateProcessInGuest(VixSupp& session, const GuestTarget& target, std::int64_t pid) {
  ns1__TerminateProcessInGuestRequestType request;
  request.pid = pid;
  _ns1__TerminateProcessInGuestResponse response;
  SendToGuest(session, target, &VimBindingProxy::TerminateProcessInGuest, request, response);
}

}  // namespace VirtualWareRaw::Calls
