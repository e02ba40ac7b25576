#pragma once
#include <cstdint>
#include <memory>

#include "discovery/diagnostics/validation.h"
#include "discovery/exchange/exchange_server_configuration.h"

namespace Exchange::Diagnostics::Impl {

inline constexpr std::uint32_t kExchangeNotInstalled = 0x5B0020;
inline constexpr std::uint32_t kMailboxRoleMissing = 0x5B000C;
inline constexpr std::uint32_t kCumulativeUpdateMissing = 0x5B007C;
inline constexpr std::uint32_t kInstallationInvalid = 0x5B089C;

// A supported Exchange Server with the mailbox role; for Exchange 2013 also
// its Cumulative Update 1 (0x5B007C over the registry check's failure).
std::unique_ptr<DedIzeriz::Diagnostics::Validator> CreateInstallationValidator(
    const MsExchangeBackup::ExchangeServerConfiguration& configuration);

}  // namespace Exchange::Diagnostics::Impl
