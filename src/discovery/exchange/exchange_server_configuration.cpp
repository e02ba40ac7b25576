#include "discovery/exchange/exchange_server_configuration.h"

#include "core/error/error.h"
#include "core/registry/registry_key.h"
#include "discovery/diagnostics/registry_checks.h"

namespace MsExchangeBackup {
namespace {

constexpr int kView64 = 2;

struct Candidate {
  std::int32_t code;
  const wchar_t* key;
};

bool Matches(const Windows::RegistryKey& registry, const Candidate& candidate,
             ExchangeServerConfiguration& configuration) {
  const std::wstring key = candidate.key;
  if (!DedIzeriz::HasRegistryKey(registry, key) || !DedIzeriz::HasRegistryKey(registry, key + L"\\Setup")) return false;
  std::wstring version = registry.GetString(key + L"\\MailboxRole", L"ConfiguredVersion", L"");
  if (version.empty()) version = registry.GetString(key + L"\\MailboxRole", L"UnpackedVersion", L"");
  if (GetVersionCode(version) != candidate.code) return false;
  configuration.versionCode = candidate.code;
  configuration.mailboxRole = true;
  configuration.installationFolder = registry.GetString(key + L"\\Setup", L"Services", L"");
  return !configuration.installationFolder.empty();
}

}  // namespace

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
