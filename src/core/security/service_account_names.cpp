/*
 * Brings service account names to one comparable form. ParseAccountName splits the text, the
 * domain is compared with this computer's short name, and a match is rewritten under "." before
 * everything is lower-cased.
 */
#include "core/security/service_account_names.h"

#include <cctype>

#include "core/system/local_host_name.h"
#include "core/strings/to_lower.h"
#include "platform/system/ascii_text.h"
#include "platform/machine/system_info.h"

namespace ServiceSupp {
namespace {

constexpr std::size_t kMaxNetBiosLength = 15;

std::wstring ComputerName(Platform::ComputerNameFormat format, std::uint32_t bufferSize) {
  std::wstring buffer(bufferSize, L'\0');
  // On input size is the capacity with the terminator; on success it comes back as the length
  // without it, which is what the resize relies on.
  std::uint32_t size = bufferSize;
  if (!Platform::GetComputerNameEx(format, buffer.data(), &size)) return {};
  buffer.resize(size);
  return buffer;
}

std::wstring BeforeFirstDot(const std::wstring& name) { return name.substr(0, name.find(L'.')); }

}  // namespace

AccountName ParseAccountName(const std::wstring& account) {
  // The backslash is tried first, so "CORP\\a@b" is user "a@b" in domain "CORP", not a name split
  // at "@".
  if (const auto slash = account.find(L'\\'); slash != std::wstring::npos) {
    return {account, account.substr(slash + 1), account.substr(0, slash)};
  }
  if (const auto at = account.find(L'@'); at != std::wstring::npos) {
    return {account, account.substr(0, at), account.substr(at + 1)};
  }
  return {L".\\" + account, account, L"."};
}

std::wstring GetShortComputerName() {
  std::wstring name = BeforeFirstDot(Network::GetLocalHostName());
  if (name.empty() || name.size() > kMaxNetBiosLength) {
    const std::wstring netBios = ComputerName(Platform::ComputerNameFormat::NetBIOS, kMaxNetBiosLength + 1);
    // If the NetBIOS name can't be had, the DNS-based name is kept even when it is too long or
    // empty.
    if (!netBios.empty()) name = BeforeFirstDot(netBios);
  }
  return name;
}

std::wstring NormalizeServiceAccountName(const std::wstring& account) {
  // Queries the computer name on each call; with many accounts, fetch it once and use the other
  // overload.
  return NormalizeServiceAccountName(account, GetShortComputerName());
}

std::wstring NormalizeServiceAccountName(const std::wstring& account, const std::wstring& shortComputerName) {
  const AccountName parsed = ParseAccountName(account);
  // With the computer "HOST1", both "host1\\Bob" and "Bob@HOST1" become ".\\bob", while "Bob@Corp"
  // keeps its form as "bob@corp". A bare name already carries ".\\" from the parser.
  const bool local = Platform::EqualAsciiNoCase(parsed.domain, shortComputerName);
  return EnterpriseInstaller::ToLower(local ? L".\\" + parsed.user : parsed.fullName);
}

}  // namespace ServiceSupp
