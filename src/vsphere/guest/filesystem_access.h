#pragma once

// The file system of an opened guest: each operation is one request to the
// guest's file manager through the shared access point. Transfers only
// prepare the URL; moving the content over it is the caller's business.

#include <memory>
#include <string>

#include "vsphere/guest/guest_os_access_point.h"
#include "vsphere/guest/vix_guest_os.h"

namespace VirtualWareRaw {

class FilesystemAccess final : public VixGuestOS::FileSystem {
 public:
  explicit FilesystemAccess(std::shared_ptr<GuestOSAccessPoint> accessPoint) : accessPoint_(std::move(accessPoint)) {}

  std::string CreateTempFile(const std::string& prefix, const std::string& suffix,
                             const std::string& directory) override;
  void RemoveFile(const std::string& path) override;
  void MakeDirectory(const std::string& path, bool createParent) override;
  void RemoveDir(const std::string& path, bool recursive) override;
  void MoveFile(const std::string& source, const std::string& destination, bool overwrite) override;
  std::string UploadFile(const std::string& path, std::uint64_t size, bool overwrite) override;
  std::string DownloadFile(const std::string& path, std::int64_t& size) override;
  std::unique_ptr<Iterator<Object>> ListFiles(const std::string& path, const std::string& pattern,
                                              std::int32_t count, std::int32_t startIdx,
                                              std::int32_t& remaining) override;

 private:
  std::shared_ptr<GuestOSAccessPoint> accessPoint_;
};

}  // namespace VirtualWareRaw
