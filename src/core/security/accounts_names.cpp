/*
 * Splits account names into user and domain and fills in a missing domain from the current token
 * or the host name.
 */
#include "core/security/accounts_names.h"

#include "core/security/accounts_token.h"
#include "core/system/local_host_name.h"

namespace Windows {

void SplitAccountName(const std::wstring& account, std::wstring& user, std::wstring& domain) {
  // The backslash is tested first, so "A\b@c" gives domain "A" and user "b@c".
  if (const auto slash = account.find(L'\\'); slash != std::wstring::npos) {
    user = account.substr(slash + 1);
    domain = account.substr(0, slash);
  } else if (const auto at = account.find(L'@'); at != std::wstring::npos) {
    user = account.substr(0, at);
    domain = account.substr(at + 1);
    if (domain.empty()) domain = L".";
  } else {
    user = account;
    domain = L".";
  }
}

void ResolveAccountName(const std::wstring& account, std::wstring& fullName, std::wstring& user,
                        std::wstring& domain, bool useCurrentUserDomain) {
  SplitAccountName(account, user, domain);
  if (domain == L"." || domain.empty()) {
    if (useCurrentUserDomain) {
      const std::wstring current = GetCurrentUserName();
      // When the current name can't be read it is empty, so "bob" stays ".\bob".
      if (const auto slash = current.find(L'\\'); slash != std::wstring::npos) domain = current.substr(0, slash);
    } else {
      domain = Network::GetLocalHostName();
    }
  }
  fullName = domain + L"\\" + user;
}

std::wstring GetCurrentUserName() {
  std::wstring domain, name;
  if (!GetTokenUserName(domain, name, nullptr)) return std::wstring();
  return domain + L"\\" + name;
}

}  // namespace Windows
