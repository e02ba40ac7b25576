#include "vsphere/guest/guest_os_access.h"

#include "core/strings/format.h"
#include "soapH.h"
#include "vsphere/connection/vim_binding.h"
#include "vsphere/guest/filesystem_access.h"
#include "vsphere/guest/guest_environment.h"
#include "vsphere/guest/guest_trace.h"
#include "vsphere/guest/process_access.h"

namespace VirtualWareRaw {
namespace {

std::string JoinedNames(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : ",") + name;
  return joined;
}

}  // namespace

std::map<std::string, std::string> GuestOSAccess::ReadEnvVariables(const std::vector<std::string>& names) {
  TraceWithLocation(COMMON_ERROR_LOCATION,
                    Common::Format(L"Reading environment variables '{0}' in guest", JoinedNames(names)));
  ns1__ReadEnvironmentVariableInGuestRequestType request;
  request.names = names;
  _ns1__ReadEnvironmentVariableInGuestResponse response;
  accessPoint_->CallToProcessManager(&VimBindingProxy::ReadEnvironmentVariableInGuest, request, response,
                                     "ReadEnvironmentVariableInGuest");
  return ParseEnvironment(response.returnval);
}

std::unique_ptr<VixGuestOS::Process> GuestOSAccess::StartProcess(const std::string& workingDirectory,
                                                                 const std::string& programPath,
                                                                 const std::string& arguments) {
  TraceWithLocation(COMMON_ERROR_LOCATION,
                    Common::Format(L"Starting program '{0} {1}' in guest os", programPath, arguments));
  ns1__GuestProgramSpec program;
  program.programPath = programPath;
  program.arguments = arguments;
  std::string directory = workingDirectory;
  // Left out when empty: the guest then starts the program in its default folder.
  if (!workingDirectory.empty()) program.workingDirectory = &directory;
  ns1__StartProgramInGuestRequestType request;
  request.spec = &program;
  _ns1__StartProgramInGuestResponse response;
  accessPoint_->CallToProcessManager(&VimBindingProxy::StartProgramInGuest, request, response, "StartProgramInGuest");
  return std::make_unique<ProcessAccess>(accessPoint_, response.returnval, ProgramName(programPath));
}

std::unique_ptr<Iterator<VixGuestOS::Process>> GuestOSAccess::ListProcesses(const std::vector<std::int64_t>& pids) {
  TraceWithLocation(COMMON_ERROR_LOCATION, L"List processes in guest os");
  ns1__ListProcessesInGuestRequestType request;
  request.pids.assign(pids.begin(), pids.end());
  _ns1__ListProcessesInGuestResponse response;
  accessPoint_->CallToProcessManager(&VimBindingProxy::ListProcessesInGuest, request, response,
                                     "ListProcessesInGuest");
  std::vector<ProcessAccess> processes;
  for (const ns1__GuestProcessInfo* info : response.returnval) {
    if (info == nullptr) throw CallResultsError(COMMON_ERROR_LOCATION);
    // An exit code in the listing is not taken over: only Wait learns it.
    processes.emplace_back(accessPoint_, info->pid, info->name);
  }
  return std::make_unique<ObjectsArrayIterator<VixGuestOS::Process, ProcessAccess>>(std::move(processes));
}

void GuestOSAccess::TerminateProcess(std::int64_t pid) {
  TraceWithLocation(COMMON_ERROR_LOCATION,
                    Common::Format(L"Terminating guest process {0}", static_cast<long long>(pid)));
  ns1__TerminateProcessInGuestRequestType request;
  request.pid = pid;
  _ns1__TerminateProcessInGuestResponse response;
  accessPoint_->CallToProcessManager(&VimBindingProxy::TerminateProcessInGuest, request, response,
                                     "TerminateProcessInGuest");
}

std::unique_ptr<VixGuestOS::FileSystem> GuestOSAccess::GetFileSystem() {
  return std::make_unique<FilesystemAccess>(accessPoint_);
}

std::unique_ptr<VixGuestOS> CreateVixGuestOS(std::shared_ptr<VixSupp> session, const std::string& vmId,
                                             std::unique_ptr<ns1__NamePasswordAuthentication> credentials) {
  auto accessPoint = std::make_shared<GuestOSAccessPoint>(std::move(session), vmId, std::move(credentials));
  ThrowIfNotValidAuthData(*accessPoint);
  return std::make_unique<GuestOSAccess>(std::move(accessPoint));
}

}  // namespace VirtualWareRaw
