#pragma once
#include <string>

// Account names as "domain\user".
namespace Windows {

// "domain\user" (at the first backslash), "user@domain" (at the first at
// sign; an empty domain becomes "."), or a bare user with the domain ".".
void SplitAccountName(const std::wstring& account, std::wstring& user, std::wstring& domain);

// Splits the account and replaces a domain that is "." or empty: with
// useCurrentUserDomain by the current user's domain (kept when that cannot be
// read), else by the computer's fully qualified DNS name (or its NetBIOS
// name). fullName is domain, "\" and user.
void ResolveAccountName(const std::wstring& account, std::wstring& fullName, std::wstring& user,
                        std::wstring& domain, bool useCurrentUserDomain);

// "domain\name" of the current token's user (the thread's when it
// impersonates); empty when the token or the lookup fails.
std::wstring GetCurrentUserName();

}  // namespace Windows
