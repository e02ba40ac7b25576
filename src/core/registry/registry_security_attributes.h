#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/registry/registry.h"

// A SECURITY_ATTRIBUTES record whose descriptor carries a DACL built from
// explicit entries (as SetEntriesInAcl with SET_ACCESS builds it). A trustee
// is "!CurUser" (any case: the current token's user) or a textual SID.
namespace Windows {

struct SecurityEntry {
  std::wstring trustee;
  std::uint32_t accessMask = 0;
  std::uint8_t inheritance = 0;
};

class SecurityAttributes {
 public:
  // Entries up to the first empty trustee count. Without a first trustee
  // there is no descriptor and no error; a trustee that is no SID (or a user
  // that cannot be read) leaves no descriptor and its Windows error
  // (ERROR_INVALID_PARAMETER for text that is no SID).
  explicit SecurityAttributes(const std::vector<SecurityEntry>& entries);
  SecurityAttributes(const SecurityAttributes&) = delete;
  SecurityAttributes& operator=(const SecurityAttributes&) = delete;

  const Platform::SECURITY_ATTRIBUTES* Get() const noexcept { return &record_; }
  // The descriptor, or null when none was built.
  const Platform::SecurityDescriptor* Descriptor() const noexcept { return record_.securityDescriptor; }
  std::uint32_t Error() const noexcept { return error_; }

 private:
  Platform::SecurityDescriptor descriptor_;
  Platform::SECURITY_ATTRIBUTES record_;
  std::uint32_t error_ = 0;
};

}  // namespace Windows
