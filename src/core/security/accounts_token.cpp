/*
 * Answers questions about the current or a given token, switches its privileges, and converts
 * between accounts, SIDs and SID text. Calls that accept a null token fall back to
 * OpenCurrentToken, and the list and user queries both go through GetTokenInformation. Failure is
 * reported by the return value, with the reason in the thread's last error, so a caller must read
 * that before making another system call.
 */
#include "core/security/accounts_token.h"

#include <cwchar>
#include <new>

#include "core/strings/text_conversion.h"
#include "platform/security/accounts.h"
#include "platform/system/last_error.h"

namespace Windows {
namespace {

using namespace Platform::Win32;

constexpr std::size_t kMaxComposedAccountName = 263;
constexpr std::size_t kDomainCapacity = 16;
constexpr std::size_t kNameCapacity = 257;
constexpr std::size_t kMaxStringSidFields = 10;

// The LUID is what token lists hold, so both privilege functions translate the name here first.
// Null is rejected before the text conversion, with the last error set by hand because no system
// call has run yet.
bool LookupPrivilege(const char* privilege, std::uint64_t& luid) {
  if (privilege == nullptr) {
    Platform::SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return Platform::LookupPrivilegeValue(Common::Utf8ToWString(privilege), luid);
}

}  // namespace

TokenRef OpenCurrentToken(std::uint32_t /*access*/, bool /*openAsSelf*/) {
  // An impersonating thread must be judged by its own token; asking the process first would answer
  // for the wrong identity.
  if (TokenRef thread = Platform::OpenThreadToken()) return thread;
  return Platform::OpenProcessToken();
}

std::unique_ptr<TokenInformation> GetTokenInformation(TokenInformationClass kind, const TokenRef& token) {
  const TokenRef used = token != nullptr ? token : OpenCurrentToken(0, true);
  if (used == nullptr) return nullptr;
  auto info = std::unique_ptr<TokenInformation>(new (std::nothrow) TokenInformation);
  if (info == nullptr) {
    Platform::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // Only the member matching kind is filled; the other two keep their default values, so a caller
  // must read just the one it asked for.
  switch (kind) {
    case TokenInformationClass::TokenUser: info->user = used->User(); break;
    case TokenInformationClass::TokenGroups: info->groups = used->Groups(); break;
    case TokenInformationClass::TokenPrivileges: info->privileges = used->Privileges(); break;
  }
  return info;
}

bool HasPrivilege(const char* privilege, const TokenRef& token, bool* listRead) {
  std::uint64_t luid = 0;
  if (!LookupPrivilege(privilege, luid)) return false;
  const auto info = GetTokenInformation(TokenInformationClass::TokenPrivileges, token);
  if (info == nullptr) return false;
  // Set only after the list was obtained, and never reset to false here. A caller that starts it
  // at false can tell "not held" (false, listRead true) from "could not be read" (false, listRead
  // still false).
  if (listRead != nullptr) *listRead = true;
  for (const auto& held : info->privileges)
    if (held.luid == luid) return true;
  return false;
}

bool EnablePrivilege(const char* privilege, const TokenRef& token, bool enable) {
  const TokenRef used = token != nullptr ? token : OpenCurrentToken(0, true);
  if (used == nullptr) return false;
  std::uint64_t luid = 0;
  if (!LookupPrivilege(privilege, luid)) return false;
  if (!Platform::AdjustTokenPrivileges(used, luid, enable ? SE_PRIVILEGE_ENABLED : 0)) return false;
  // AdjustTokenPrivileges also succeeds when the token lacks the privilege and reports that
  // through the last error alone. No call may come between the two, or that result would be lost.
  return Platform::GetLastError() == ERROR_SUCCESS;
}

bool IsTokenMember(const Sid& sid) {
  bool member = false;
  // The null token selects the calling thread's effective identity. A failed check counts as "not
  // a member", whatever member holds.
  return Platform::CheckTokenMembership(nullptr, sid, member) && member;
}

bool IsUserAdmin() { return IsTokenMember(Platform::MakeSid(5, {32, 544})); }

std::optional<Sid> GetSidByAccountName(const std::wstring& account, const wchar_t* systemName) {
  Sid sid;
  Platform::AccountName found;
  if (!Platform::LookupAccountName(systemName, account, sid, found)) return std::nullopt;
  return sid;
}

std::optional<Sid> GetAccountSid(const wchar_t* domain, const wchar_t* user) {
  std::wstring composed;
  if (domain != nullptr) composed = std::wstring(domain) + L"\\";
  if (user != nullptr) composed += user;
  if (composed.size() > kMaxComposedAccountName) {
    Platform::SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return std::nullopt;
  }
  return GetSidByAccountName(composed, nullptr);
}

bool GetTokenUserName(std::wstring& domain, std::wstring& name, const TokenRef& token) {
  domain.clear();
  name.clear();
  const auto info = GetTokenInformation(TokenInformationClass::TokenUser, token);
  Platform::AccountName account;
  if (info == nullptr || !Platform::LookupAccountSid(nullptr, info->user, account)) return false;
  // The capacities include a terminator, hence >=: a domain of 15 characters passes and one of 16
  // fails. Both outputs were cleared at the start and are assigned together, so a failure leaves
  // them empty.
  if (account.domain.size() >= kDomainCapacity || account.name.size() >= kNameCapacity) {
    Platform::SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return false;
  }
  domain = account.domain;
  name = account.name;
  return true;
}

bool SidToString(std::wstring& text, const Sid* sid) {
  if (sid == nullptr || !sid->IsValid()) {
    Platform::SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  wchar_t part[32];
  std::wstring out = L"S-1-";
  const auto& a = sid->authority;
  // The decimal form covers four bytes only, so a value in the top two needs hexadecimal: bytes 01
  // 00 00 00 00 00 give "0x010000000000", while 00 00 00 00 00 05 give "5".
  if (a[0] != 0 || a[1] != 0) {
    std::swprintf(part, 32, L"0x%02hx%02hx%02hx%02hx%02hx%02hx", a[0], a[1], a[2], a[3], a[4], a[5]);
  } else {
    const unsigned long low = (static_cast<unsigned long>(a[2]) << 24) | (a[3] << 16) | (a[4] << 8) | a[5];
    std::swprintf(part, 32, L"%lu", low);
  }
  out += part;
  for (const auto sub : sid->subAuthorities) {
    std::swprintf(part, 32, L"-%lu", static_cast<unsigned long>(sub));
    out += part;
  }
  text = std::move(out);
  return true;
}

std::optional<Sid> StringToSid(const wchar_t* text) {
  // Set in advance so that each early return below reports it; the success path clears it again.
  Platform::SetLastError(ERROR_INVALID_PARAMETER);
  if (text == nullptr || text[0] != L'S') return std::nullopt;
  // The fields of "S-%I64i-%I64i-...": each number after a "-", read as %i reads it.
  long long fields[kMaxStringSidFields] = {};
  std::size_t count = 0;
  const wchar_t* p = text + 1;
  while (count < kMaxStringSidFields && *p == L'-') {
    wchar_t* end = nullptr;
    // Base 0 lets the prefix choose the number base. "S-1-5-32-544" fills fields with 1, 5, 32,
    // 544 and leaves count at 4.
    const long long value = std::wcstoll(p + 1, &end, 0);
    if (end == p + 1) break;
    fields[count++] = value;
    p = end;
  }
  if (count < 2 || fields[0] != 1) return std::nullopt;
  // The authority is a six-byte value, hence the 48-bit mask. Fields 0 and 1 are used up here, so
  // sub-authorities start at index 2, and a count of 2 gives a SID with none.
  Sid sid = Platform::MakeSid(static_cast<std::uint64_t>(fields[1]) & 0xFFFFFFFFFFFFull, {});
  for (std::size_t i = 2; i < count; ++i) sid.subAuthorities.push_back(static_cast<std::uint32_t>(fields[i]));
  Platform::SetLastError(ERROR_SUCCESS);
  return sid;
}

}  // namespace Windows
