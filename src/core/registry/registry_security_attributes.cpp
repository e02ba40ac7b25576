/*
 * Builds a security attributes record from trustee entries, one access-allowed entry each. The
 * constructor resolves trustees in order and connects the descriptor only after all succeeded, so
 * a failure leaves just the error code.
 */
#include "core/registry/registry_security_attributes.h"

#include "core/security/accounts_token.h"
#include "platform/system/last_error.h"
#include "platform/machine/machine_fold.h"

namespace Windows {
namespace {

// A textual SID as the descriptor parser reads it: revision 1 and at most
// eight sub-authorities.
constexpr std::size_t kMaxTrusteeSubAuthorities = 8;

// Writes sid only on success and error only on failure. The "S-" prefix test is case-sensitive, so
// "s-1-5-18" ends as ERROR_INVALID_PARAMETER.
bool TrusteeSid(const std::wstring& trustee, Sid& sid, std::uint32_t& error) {
  if (Platform::FoldNameCase(trustee) == L"!CURUSER") {
    const auto info = GetTokenInformation(TokenInformationClass::TokenUser, nullptr);
    if (info == nullptr) {
      error = Platform::GetLastError();
      return false;
    }
    sid = info->user;
    return true;
  }
  const auto parsed = trustee.rfind(L"S-", 0) == 0 ? StringToSid(trustee.c_str()) : std::nullopt;
  if (!parsed || parsed->subAuthorities.size() > kMaxTrusteeSubAuthorities) {
    error = Platform::Win32::ERROR_INVALID_PARAMETER;
    return false;
  }
  sid = *parsed;
  return true;
}

}  // namespace

SecurityAttributes::SecurityAttributes(const std::vector<SecurityEntry>& entries) {
  std::vector<Platform::Ace> dacl;
  for (const auto& entry : entries) {
    if (entry.trustee.empty()) break;
    Sid sid;
    if (!TrusteeSid(entry.trustee, sid, error_)) return;
    dacl.push_back({Platform::Win32::ACCESS_ALLOWED_ACE_TYPE, entry.inheritance, entry.accessMask, sid});
  }
  if (dacl.empty()) return;
  descriptor_.dacl = std::move(dacl);
  // Points into this object, so the record must not outlive it; a copy would still refer to the
  // source's descriptor.
  record_.securityDescriptor = &descriptor_;
}

}  // namespace Windows
