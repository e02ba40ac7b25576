#pragma once

// The HTTP NFC lease of a machine made by an OVF import, for the caller that
// uploads its disk files: the controller waits until the lease is ready,
// gives the machine id and the upload URLs, reports progress (never less
// than it reported before) and completes or aborts the lease. A controller
// dropped while its lease is open aborts it. Used from one thread at a time;
// every operation takes the provider's current session anew.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace VirtualWareRaw {

class VixSuppProvider;

// What the controller needs of the configuration the import used: the
// device id of the first OVF file item whose path contains the text.
class OvfFileItems {
 public:
  virtual ~OvfFileItems() = default;
  virtual std::optional<std::string> FindFileItemDeviceId(const std::string& pathPart) = 0;
};

class VixVMUploadController {
 public:
  // Aborts the lease unless it was completed or aborted.
  virtual ~VixVMUploadController() = default;
  // The machine the lease is for; read from the lease once.
  virtual std::string GetVMId() = 0;
  // Reports the percentage, at most 100; nothing is sent unless it is more
  // than the last one sent. 0x53006F on a refusal; the lease's fault after it.
  virtual void Update(std::uint32_t percentage) = 0;
  // Completes the lease; 0x530013 on a refusal, the lease's fault after it.
  virtual void Commit() = 0;
  // Aborts the lease; 0x53009F on a refusal, the lease's fault after it.
  virtual void Cancel() = 0;
  // The upload URL of the file item whose path contains the text; empty
  // when there is none.
  virtual std::string GetUploadUrl(const std::string& fileNamePart) = 0;
  // The URL of the first device whose key contains "first:second"; empty
  // when there is none.
  virtual std::string GetDeviceUploadUrl(std::uint32_t first, std::uint32_t second) = 0;
};

// Returns once the lease has left its initial state (polling each second
// on the session's wait clock); raises the lease's fault, whose code is the
// fault's type, without aborting it.
std::unique_ptr<VixVMUploadController> CreateVMUploadController(std::shared_ptr<VixSuppProvider> provider,
                                                                std::string leaseId,
                                                                std::unique_ptr<OvfFileItems> fileItems);

}  // namespace VirtualWareRaw
