#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/security/accounts.h"

// Whether the local machine is a domain controller, from the machine role of
// the directory-service role API, and the domain controllers of a domain.
namespace DedIzeriz::AD {

inline constexpr std::uint32_t kAdsiFailed = 0x22B0001;
inline constexpr std::uint32_t kLibraryLoadFailed = 0x22B012E;
inline constexpr std::uint32_t kFunctionLoadFailed = 0x22B012F;

class AdsiApi {
 public:
  virtual ~AdsiApi() = default;
  // The status of the role query; info receives the record (empty when none).
  virtual std::uint32_t GetPrimaryDomainInformation(const wchar_t* server, std::uint32_t level,
                                                    std::shared_ptr<Platform::DsRolePrimaryDomainInfoBasic>& info) = 0;
  // The DNS host names of the domain's controllers; the final status of the enumeration.
  virtual std::uint32_t GetDomainControllers(const std::wstring& domain, std::vector<std::wstring>& controllers) = 0;
};

// The locator library "NETAPI32.dll" from the system folder, loaded for the
// object's lifetime. Raises 0x22B012E or 0x22B012F when it or one of its
// entry points is missing.
std::unique_ptr<AdsiApi> CreateWinAdsiApi();

// True for a backup or primary domain controller, by the api's role query.
// Raises 0x22B0001 with the status as the Windows error when the role cannot
// be read.
bool IsDomainController(AdsiApi& api);
// The same through the role API of the system alone: the role query needs
// none of the locator's entry points.
bool IsDomainController();

}  // namespace DedIzeriz::AD
