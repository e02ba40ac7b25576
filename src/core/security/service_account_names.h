#pragma once

// Service account names in the form the service control manager expects:
// domain-qualified, local accounts of this computer under the domain ".",
// all in lower case.

#include <string>

namespace ServiceSupp {

struct AccountName {
  std::wstring fullName;
  std::wstring user;
  std::wstring domain;
};

// "DOMAIN\user" splits at the first "\", "user@domain" at the first "@";
// a bare name gets the domain "." and the full name ".\name".
AccountName ParseAccountName(const std::wstring& account);

// The computer's DNS name (else its NetBIOS name) before its first "."; the
// NetBIOS name's part before its first "." when that is empty or longer
// than 15 characters.
std::wstring GetShortComputerName();

// ".\user" when the account's domain is this computer, else the full name;
// lower-cased.
std::wstring NormalizeServiceAccountName(const std::wstring& account);
// The same against the given short computer name.
std::wstring NormalizeServiceAccountName(const std::wstring& account, const std::wstring& shortComputerName);

}  // namespace ServiceSupp
