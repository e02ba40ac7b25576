#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/security/sid.h"
#include "platform/security/token.h"

// Tokens, privileges, membership and SIDs of the Windows helpers. Failures
// answer false or nothing with the Windows last error set.
namespace Windows {

using Platform::Sid;
using Platform::TokenRef;

// The calling thread's token, or the process token when the thread has none.
// (Tokens are shared objects here: access and openAsSelf ask nothing more.)
TokenRef OpenCurrentToken(std::uint32_t access, bool openAsSelf);

enum class TokenInformationClass { TokenUser = 1, TokenGroups = 2, TokenPrivileges = 3 };

// The part of a token that a class asks for.
struct TokenInformation {
  Sid user;
  std::vector<Platform::SidAndAttributes> groups;
  std::vector<Platform::TokenPrivilege> privileges;
};

// The information of token, or of the current token when token is null;
// null with the last error set when no token can be had.
std::unique_ptr<TokenInformation> GetTokenInformation(TokenInformationClass kind, const TokenRef& token);

// Whether the privilege is in the token's list, enabled or not. listRead
// (when given) is set once the list has been read.
bool HasPrivilege(const char* privilege, const TokenRef& token, bool* listRead);

// Enables or disables the privilege; true only when the token holds it and
// the change was made (ERROR_NOT_ALL_ASSIGNED counts as failure).
bool EnablePrivilege(const char* privilege, const TokenRef& token, bool enable);

// The calling thread's effective token is a member of sid.
bool IsTokenMember(const Sid& sid);
// Member of BUILTIN\Administrators.
bool IsUserAdmin();

// LookupAccountName on systemName (null: the local system).
std::optional<Sid> GetSidByAccountName(const std::wstring& account, const wchar_t* systemName);

// Looks up "domain\user" (the domain and a backslash when given, then the user
// when given). A composed name longer than 263 characters fails with
// ERROR_INSUFFICIENT_BUFFER instead of being cut.
std::optional<Sid> GetAccountSid(const wchar_t* domain, const wchar_t* user);

// The token's user as domain and name. Fails (ERROR_INSUFFICIENT_BUFFER) for a
// domain longer than 15 or a name longer than 256 characters, the capacities
// of the buffers callers keep these in.
bool GetTokenUserName(std::wstring& domain, std::wstring& name, const TokenRef& token);

// "S-1-", the identifier authority (as "0x" and twelve lower-case hex digits
// when one of its two top bytes is set, else the decimal value of its low four
// bytes), then "-" and each sub-authority. False with ERROR_INVALID_PARAMETER
// for a null or invalid SID.
bool SidToString(std::wstring& text, const Sid* sid);

// Reads "S-" and up to ten numbers joined by "-" (revision, authority, at most
// eight sub-authorities; each decimal, "0x" hexadecimal or octal after a
// leading 0); the revision must be 1. Nothing with ERROR_INVALID_PARAMETER
// otherwise.
std::optional<Sid> StringToSid(const wchar_t* text);

}  // namespace Windows
