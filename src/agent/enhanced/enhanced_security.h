#pragma once
#include <cstdint>
#include <memory>
#include <string>

// The installer's client of the local management service's enhanced
// security calls: whether the tenant requires encrypted backups, and the
// check and setting of the local encryption password. Failures are thrown
// as Common::Error.
namespace EnhancedSecurity {

inline constexpr std::uint32_t kUnexpectedResponse = 0x02FA0001;
inline constexpr std::uint32_t kConnectionFailed = 0x02FA0002;
inline constexpr std::uint32_t kUnknownValue = 0x02FA0003;
inline constexpr std::uint32_t kJsonReadError = 0x00AC0004;

enum PasswordComplexity : std::int32_t { kWeak = 0, kSatisfactory = 1, kStrong = 2 };

struct PasswordCheckResult {
  bool isPasswordValid = false;
  PasswordComplexity complexity = kWeak;
  bool shortPassword = false;
  bool upperCaseLetterIsAbsent = false;
  bool lowerCaseLetterIsAbsent = false;
  bool base10DigitIsAbsent = false;
  bool nonAlphaNumericIsAbsent = false;
};

class EnhancedSecurityApi {
 public:
  EnhancedSecurityApi() = default;
  EnhancedSecurityApi(const EnhancedSecurityApi&) = delete;
  EnhancedSecurityApi& operator=(const EnhancedSecurityApi&) = delete;
  virtual ~EnhancedSecurityApi() = default;
  // False for an agent that is not registered (nothing is asked).
  virtual bool IsEnhancedSecurityEnabled() = 0;
  virtual PasswordCheckResult ValidatePassword(const std::wstring& password) = 0;
  virtual void SetPassword(const std::wstring& password) = 0;
};

// Sets the agent-core library's unit name to "mms"; the agent-core client
// is made at the first call that needs it.
std::unique_ptr<EnhancedSecurityApi> CreateEnhancedSecurityApi();

}  // namespace EnhancedSecurity
