#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// The directory as the Exchange discovery reads it. The machine offers no
// directory service of its own, so the factory is a seam: the default one
// reports that no domain controller can be reached, tests give their own.
namespace MsExchangeBackup {

struct ServerInfo {
  std::int32_t Version = 0;
  std::wstring Name;
  std::wstring DistinguishedName;
};

// What the discovery found for this machine.
struct DiscoveryItem {
  std::shared_ptr<ServerInfo> server;
};

}  // namespace MsExchangeBackup

namespace DedIzeriz {

inline constexpr std::uint32_t kDomainControllerUnavailable = 0x15D007A;

class LdapFactory {
 public:
  virtual ~LdapFactory() = default;
  // The directory's record of this machine's mailbox server of that version
  // code, or null when the directory does not know it. Raises on failure.
  virtual std::shared_ptr<MsExchangeBackup::ServerInfo> FindLocalServer(std::int32_t versionCode) = 0;
  // A string attribute of a directory entry; none when it is absent.
  virtual std::optional<std::wstring> GetStringParameter(const std::wstring& distinguishedName,
                                                         const std::wstring& attribute) = 0;
};

// The directory of the domain (empty: this machine's) with the current
// credentials. Nothing is contacted until the first request.
std::shared_ptr<LdapFactory> CreateLdapFactory(const std::wstring& domain);

}  // namespace DedIzeriz
