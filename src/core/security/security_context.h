#pragma once
#include <cstdint>

#include "platform/security/token.h"

// Runs the calling thread as a given token, or as the process with a null
// token, for the scope, and restores the thread's previous impersonation at
// its end. Must end on the thread that made it.
namespace Windows {

inline constexpr std::uint32_t kSecurityTokenOpenFailed = 0x141771;
inline constexpr std::uint32_t kSecurityImpersonateFailed = 0x141772;
inline constexpr std::uint32_t kSecurityRevertFailed = 0x141773;

class SecurityContext {
 public:
  // Throws 0x141771 when the thread's token cannot be read, 0x141772 when
  // token cannot be impersonated (the previous impersonation is restored).
  explicit SecurityContext(const Platform::TokenRef& token, std::uint32_t access = 0x02000000);
  ~SecurityContext();
  SecurityContext(const SecurityContext&) = delete;
  SecurityContext& operator=(const SecurityContext&) = delete;

 private:
  Platform::TokenRef previous_;
};

}  // namespace Windows
