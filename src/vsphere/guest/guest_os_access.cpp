/*
 * Offers a guest's environment, processes and file system to callers through one shared access
 * point. CreateVixGuestOS builds that access point, checks the credentials and only then wraps it
 * in a GuestOSAccess. Requests go out through OnManager, and the process and file system objects
 * handed out hold the access point themselves, so they stay usable after the GuestOSAccess is
 * gone.
 */
#include "vsphere/guest/guest_os_access.h"

#include "core/strings/format.h"
#include "vsphere/conversion/guest/guest_processes.h"
#include "vsphere/guest/filesystem_access.h"
#include "vsphere/guest/guest_environment.h"
#include "vsphere/guest/guest_trace.h"
#include "vsphere/guest/process_access.h"

namespace VirtualWareRaw {
namespace {

// Serves only the trace text. The comma depends on what has been joined so far: "A", "B" gives
// "A,B", while an empty first name leaves no comma, so "", "B" gives "B".
std::string JoinedNames(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : ",") + name;
  return joined;
}

}  // namespace

std::map<std::string, std::string> GuestOSAccess::ReadEnvVariables(const std::vector<std::string>& names) {
  TraceWithLocation(COMMON_ERROR_LOCATION,
                    Common::Format(L"Reading environment variables '{0}' in guest", JoinedNames(names)));
  // Parsing happens after OnManager has returned the raw texts, so only the request itself is
  // covered by its error wrapping.
  return ParseEnvironment(accessPoint_->OnManager(
      GuestManager::Process, "ReadEnvironmentVariableInGuest",
      [&](VixSupp& session, auto target) { return Calls::ReadEnvironmentVariableInGuest(session, target, names); }));
}

std::unique_ptr<VixGuestOS::Process> GuestOSAccess::StartProcess(const std::string& workingDirectory,
                                                                 const std::string& programPath,
                                                                 const std::string& arguments) {
  TraceWithLocation(COMMON_ERROR_LOCATION,
                    Common::Format(L"Starting program '{0} {1}' in guest os", programPath, arguments));
  // An empty working folder: the guest starts the program in its default folder.
  const std::int64_t pid =
      accessPoint_->OnManager(GuestManager::Process, "StartProgramInGuest", [&](VixSupp& session, auto target) {
        return Calls::StartProgramInGuest(session, target, workingDirectory, programPath, arguments);
      });
  // The name comes from the path and not from the guest: "/usr/bin/env" gives "env". The new
  // object has no exit code until its Wait sees the process end.
  return std::make_unique<ProcessAccess>(accessPoint_, pid, ProgramName(programPath));
}

std::unique_ptr<Iterator<VixGuestOS::Process>> GuestOSAccess::ListProcesses(const std::vector<std::int64_t>& pids) {
  TraceWithLocation(COMMON_ERROR_LOCATION, L"List processes in guest os");
  const std::optional<std::vector<GuestProcessEntry>> listed = accessPoint_->OnManager(
      GuestManager::Process, "ListProcessesInGuest", [&](VixSupp& session, auto target) {
        return ReadGuestProcesses(Calls::ListProcessesInGuest(session, target, pids));
      });
  // No value means a malformed answer and is an error; an empty list is a valid answer and gives
  // an empty iterator.
  if (!listed) throw CallResultsError(COMMON_ERROR_LOCATION);
  std::vector<ProcessAccess> processes;
  // An exit code in the listing is not taken over: only Wait learns it.
  for (const GuestProcessEntry& process : *listed) processes.emplace_back(accessPoint_, process.pid, process.name);
  // The iterator takes over the process objects, and each of them shares this access point, so a
  // caller can Wait on a listed process directly.
  return std::make_unique<ObjectsArrayIterator<VixGuestOS::Process, ProcessAccess>>(std::move(processes));
}

// Works from the pid alone and does not touch ProcessAccess objects for the same process; they
// learn of the end through their own Wait.
void GuestOSAccess::TerminateProcess(std::int64_t pid) {
  TraceWithLocation(COMMON_ERROR_LOCATION,
                    Common::Format(L"Terminating guest process {0}", static_cast<long long>(pid)));
  accessPoint_->OnManager(GuestManager::Process, "TerminateProcessInGuest",
                          [&](VixSupp& session, auto target) { Calls::TerminateProcessInGuest(session, target, pid); });
}

std::unique_ptr<VixGuestOS::FileSystem> GuestOSAccess::GetFileSystem() {
  return std::make_unique<FilesystemAccess>(accessPoint_);
}

std::unique_ptr<VixGuestOS> CreateVixGuestOS(std::shared_ptr<VixSupp> session, const std::string& vmId,
                                             Calls::GuestCredentials credentials) {
  auto accessPoint = std::make_shared<GuestOSAccessPoint>(std::move(session), vmId, std::move(credentials));
  // Must come before the object is handed out: if the check throws, the access point is released
  // and the caller receives no guest with unchecked credentials.
  ThrowIfNotValidAuthData(*accessPoint);
  return std::make_unique<GuestOSAccess>(std::move(accessPoint));
}

}  // namespace VirtualWareRaw
