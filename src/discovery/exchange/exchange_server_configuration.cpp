#include "discovery/exchange/exchange_server_configuration.h"

#include <cwchar>

#include "core/error/error.h"
#include "core/registry/registry_key.h"

namespace MsExchangeBackup {
namespace {

constexpr int kView64 = 2;
constexpr std::uint32_t kRegistryKeyUnreadable = 0x15D03ED;

// A decimal number that ends at one of the stop characters; npos when not.
std::size_t ReadNumber(const std::wstring& text, std::size_t at, const wchar_t* stops, std::uint32_t& value) {
  std::size_t end = at;
  value = 0;
  while (end < text.size() && text[end] >= L'0' && text[end] <= L'9' && end - at < 9)
    value = value * 10 + static_cast<std::uint32_t>(text[end++] - L'0');
  if (end == at || end >= text.size() || std::wcschr(stops, text[end]) == nullptr) return std::wstring::npos;
  return end;
}

bool HasKey(const Windows::RegistryKey& registry, const std::wstring& key) {
  Platform::LSTATUS result = 0;
  if (registry.KeyExists(key, 0, true, &result)) return true;
  if (result == 2) return false;
  const std::wstring text = L"Failed to read registry key '" + key + L"'.";
  throw Common::Error(COMMON_ERROR_LOCATION, kRegistryKeyUnreadable, text.c_str())
      .AddWindowsError(static_cast<std::uint32_t>(result));
}

struct Candidate {
  std::int32_t code;
  const wchar_t* key;
};

bool Matches(const Windows::RegistryKey& registry, const Candidate& candidate,
             ExchangeServerConfiguration& configuration) {
  const std::wstring key = candidate.key;
  if (!HasKey(registry, key) || !HasKey(registry, key + L"\\Setup")) return false;
  std::wstring version = registry.GetString(key + L"\\MailboxRole", L"ConfiguredVersion", L"");
  if (version.empty()) version = registry.GetString(key + L"\\MailboxRole", L"UnpackedVersion", L"");
  if (GetVersionCode(version) != candidate.code) return false;
  configuration.versionCode = candidate.code;
  configuration.mailboxRole = true;
  configuration.installationFolder = registry.GetString(key + L"\\Setup", L"Services", L"");
  return !configuration.installationFolder.empty();
}

}  // namespace

std::int32_t GetVersionCode(const std::wstring& text) {
  std::uint32_t major = 0, minor = 0;
  const std::size_t dot = ReadNumber(text, 0, L".", major);
  if (dot == std::wstring::npos || ReadNumber(text, dot + 1, L". ", minor) == std::wstring::npos) return 0;
  if (major == 14) return 3;
  if (major != 15) return 0;
  switch (minor) {
    case 0: return 4;
    case 1: return 5;
    case 2: return 6;
    default: return 0;
  }
}

bool GetLocalServerConfiguration(const std::shared_ptr<DedIzeriz::LdapFactory>& factory,
                                 ExchangeServerConfiguration& configuration) {
  const Windows::RegistryKey registry(Platform::HKEY_LOCAL_MACHINE, kView64);
  static constexpr Candidate kCandidates[] = {{6, L"SOFTWARE\\Microsoft\\ExchangeServer\\v15"},
                                              {5, L"SOFTWARE\\Microsoft\\ExchangeServer\\v15"},
                                              {4, L"SOFTWARE\\Microsoft\\ExchangeServer\\v15"},
                                              {3, L"SOFTWARE\\Microsoft\\ExchangeServer\\v14"}};
  bool found = false;
  for (const Candidate& candidate : kCandidates)
    if ((found = Matches(registry, candidate, configuration))) break;
  if (!found) return false;
  if (factory && configuration.mailboxRole.value_or(false)) {
    configuration.serverInfo = factory->FindLocalServer(configuration.versionCode);
    if (configuration.serverInfo) configuration.discoveryItem = std::make_shared<DiscoveryItem>(DiscoveryItem{configuration.serverInfo});
    if (!configuration.serverInfo)
      throw Common::Error(COMMON_ERROR_LOCATION, kMailboxRoleNotRegistered, L"The mailbox role is not registered.");
    if (auto serial = factory->GetStringParameter(configuration.serverInfo->DistinguishedName, L"serialNumber"))
      configuration.serialNumber = *serial;
  }
  configuration.reserved1 = 0;
  std::wstring& folder = configuration.installationFolder;
  if (folder.back() == L'\\' || folder.back() == L'/') folder.pop_back();
  configuration.binFolder = folder + L"\\Bin";
  return true;
}

}  // namespace MsExchangeBackup
