/*
 * Finds the Exchange Server installed on this machine and fills the caller's record. The
 * registry's 64-bit view supplies version, role and folder; the directory then supplies the server
 * record and serial number. Fields are written as each step succeeds, so a run that returns false
 * or raises can leave the record partly filled.
 */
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

// Tried in this order until one matches. Three versions share the v15 key, so the key's presence
// cannot tell them apart; the version stored under MailboxRole decides.
constexpr Candidate kCandidates[] = {{kExchange2019, L"SOFTWARE\\Microsoft\\ExchangeServer\\v15"},
                                     {kExchange2016, L"SOFTWARE\\Microsoft\\ExchangeServer\\v15"},
                                     {kExchange2013, L"SOFTWARE\\Microsoft\\ExchangeServer\\v15"},
                                     {kExchange2010, L"SOFTWARE\\Microsoft\\ExchangeServer\\v14"}};

class LocalExchangeServerConfigurationSniffer {
 public:
  explicit LocalExchangeServerConfigurationSniffer(ExchangeServerConfiguration& configuration)
      : configuration_(configuration), registry_(Platform::HKEY_LOCAL_MACHINE, kView64) {}

  bool Run(std::unique_ptr<ServerDiscoverer> discoverer, const std::shared_ptr<DedIzeriz::LdapFactory>& factory) {
    bool found = false;
    for (const Candidate& candidate : kCandidates)
      if ((found = Matches(candidate))) break;
    if (!found) return false;
    if (discoverer && configuration_.mailboxRole.value_or(false)) {
      configuration_.serverInfo = std::make_shared<ServerInfo>();
      // Set before Discover, which is handed this record.
      configuration_.serverInfo->Version = configuration_.versionCode;
      configuration_.discoveryItem = discoverer->Discover(configuration_.serverInfo);
      // Both are tested after the call: a missing item or a missing record counts as an
      // unregistered role.
      if (!configuration_.discoveryItem || !configuration_.serverInfo)
        throw Common::Error(COMMON_ERROR_LOCATION, kMailboxRoleNotRegistered, L"The mailbox role is not registered.");
    }
    // The result of reading the serial number is not checked, so an entry without one does not
    // fail the discovery.
    if (factory && configuration_.serverInfo)
      factory->GetEntry(configuration_.serverInfo->DistinguishedName)
          ->GetStringParameter(L"serialNumber", configuration_.serialNumber);
    configuration_.reserved1 = 0;
    std::wstring& folder = configuration_.installationFolder;
    // back() needs a non-empty string, which Matches guarantees by returning true only with a
    // folder. One trailing separator is removed: "C:\Exchange\" becomes "C:\Exchange", and the bin
    // folder "C:\Exchange\Bin".
    if (folder.back() == L'\\' || folder.back() == L'/') folder.pop_back();
    configuration_.binFolder = folder + L"\\Bin";
    return true;
  }

 private:
  // The version's keys are there and the mailbox role has that version; the
  // code and the role are kept even when the folder then turns out empty.
  bool Matches(const Candidate& candidate) {
    const std::wstring key = candidate.key;
    if (!DedIzeriz::HasRegistryKey(registry_, key) || !DedIzeriz::HasRegistryKey(registry_, key + L"\\Setup"))
      return false;
    std::wstring version = registry_.GetString(key + L"\\MailboxRole", L"ConfiguredVersion", L"");
    // The unpacked version is consulted only when no configured version is stored.
    if (version.empty()) version = registry_.GetString(key + L"\\MailboxRole", L"UnpackedVersion", L"");
    if (GetVersionCode(version) != candidate.code) return false;
    configuration_.versionCode = candidate.code;
    configuration_.mailboxRole = true;
    configuration_.installationFolder = registry_.GetString(key + L"\\Setup", L"Services", L"");
    return !configuration_.installationFolder.empty();
  }

  // Refers to the caller's record, which must outlive this object.
  ExchangeServerConfiguration& configuration_;
  Windows::RegistryKey registry_;
};

}  // namespace

bool GetLocalServerConfiguration(const std::shared_ptr<DedIzeriz::LdapFactory>& factory,
                                 ExchangeServerConfiguration& configuration) {
  return LocalExchangeServerConfigurationSniffer(configuration)
      .Run(CreateLocalServerDiscovererOverLdap(factory), factory);
}

}  // namespace MsExchangeBackup
