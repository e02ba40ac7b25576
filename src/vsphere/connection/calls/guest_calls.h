#pragma once

// The vim25 guest operations: requests to the guest operations managers
// that VMware Tools carries out inside a machine's guest system. Each runs
// under five re-attempts and one re-log-in (a refused guest log-in is
// never repeated) and raises the call's own error when it fails; the
// guest's access point names the operation around it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ns1__ManagedObjectReference;
class ns1__GuestAuthentication;
class ns1__NamePasswordAuthentication;
class ns1__FileTransferInformation;
class ns1__GuestListFileInfo;
class ns1__GuestProcessInfo;

namespace VirtualWareRaw {

class VixSupp;

namespace Calls {

// Guest credentials as every guest request carries them: the user name and
// password in UTF-8, never an interactive session. Moved, never copied.
class GuestCredentials {
 public:
  GuestCredentials(const std::string& userName, const std::string& password);
  GuestCredentials(GuestCredentials&&) noexcept;
  GuestCredentials& operator=(GuestCredentials&&) noexcept;
  ~GuestCredentials();

  ns1__GuestAuthentication* Authentication() const;

 private:
  std::unique_ptr<ns1__NamePasswordAuthentication> authentication_;
};

// What every guest request carries: the manager that serves it, the machine and the guest credentials.
struct GuestTarget {
  const ns1__ManagedObjectReference& manager;
  const std::string& vmId;
  const GuestCredentials& credentials;
};

void ValidateCredentialsInGuest(VixSupp& session, const GuestTarget& target);

// The new file's path; an empty folder sends none, and the guest picks its own.
std::string CreateTemporaryFileInGuest(VixSupp& session, const GuestTarget& target, const std::string& prefix,
                                       const std::string& suffix, const std::string& directory);
void DeleteFileInGuest(VixSupp& session, const GuestTarget& target, const std::string& path);
void MakeDirectoryInGuest(VixSupp& session, const GuestTarget& target, const std::string& path, bool createParents);
void DeleteDirectoryInGuest(VixSupp& session, const GuestTarget& target, const std::string& path, bool recursive);
void MoveFileInGuest(VixSupp& session, const GuestTarget& target, const std::string& source,
                     const std::string& destination, bool overwrite);
// The upload URL of a file of that size, with no attributes set.
std::string InitiateFileTransferToGuest(VixSupp& session, const GuestTarget& target, const std::string& path,
                                        std::uint64_t size, bool overwrite);
ns1__FileTransferInformation* InitiateFileTransferFromGuest(VixSupp& session, const GuestTarget& target,
                                                            const std::string& path);
// One page of the folder; a zero index or count and an empty pattern are
// left out, so that the guest's defaults apply.
ns1__GuestListFileInfo* ListFilesInGuest(VixSupp& session, const GuestTarget& target, const std::string& path,
                                         const std::string& pattern, std::int32_t count, std::int32_t startIndex);

std::vector<std::string> ReadEnvironmentVariableInGuest(VixSupp& session, const GuestTarget& target,
                                                        const std::vector<std::string>& names);
// The started process's id; an empty working folder sends none.
std::int64_t StartProgramInGuest(VixSupp& session, const GuestTarget& target, const std::string& workingDirectory,
                                 const std::string& programPath, const std::string& arguments);
std::vector<ns1__GuestProcessInfo*> ListProcessesInGuest(VixSupp& session, const GuestTarget& target,
                                                         const std::vector<std::int64_t>& pids);
void TerminateProcessInGuest(VixSupp& session, const GuestTarget& target, std::int64_t pid);

}  // namespace Calls
}  // namespace VirtualWareRaw
