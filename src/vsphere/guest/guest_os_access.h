#pragma once

// The guest object an opened guest hands out: environment, programs and
// processes through the guest's process manager, and file systems that
// share its access point.

#include <memory>

#include "vsphere/guest/guest_os_access_point.h"
#include "vsphere/guest/vix_guest_os.h"

namespace VirtualWareRaw {

class GuestOSAccess final : public VixGuestOS {
 public:
  explicit GuestOSAccess(std::shared_ptr<GuestOSAccessPoint> accessPoint) : accessPoint_(std::move(accessPoint)) {}

  std::map<std::string, std::string> ReadEnvVariables(const std::vector<std::string>& names) override;
  std::unique_ptr<Process> StartProcess(const std::string& workingDirectory, const std::string& programPath,
                                        const std::string& arguments) override;
  std::unique_ptr<Iterator<Process>> ListProcesses(const std::vector<std::int64_t>& pids) override;
  void TerminateProcess(std::int64_t pid) override;
  std::unique_ptr<FileSystem> GetFileSystem() override;

 private:
  std::shared_ptr<GuestOSAccessPoint> accessPoint_;
};

}  // namespace VirtualWareRaw
