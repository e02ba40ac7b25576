#pragma once

// The codes by which operations end and the test for a cancellation.

#include <cstdint>

#include "core/error/error.h"

namespace EnterpriseInstaller {

// The batch's own cancellation ("Canceled").
inline constexpr std::uint32_t kBatchCancelledCode = 0x624E25;
// An installer run ended by the user ("Canceled").
inline constexpr std::uint32_t kInstallationCancelledCode = 0x627539;
// A transfer of the installation files ended by the user.
inline constexpr std::uint32_t kFileOperationCancelledCode = 0x01760006;

// The batch's "Canceled" error, made at the caller's location.
Common::Error MakeBatchCancelledError(Common::ErrorLocation location);

// Whether any node of the chain carries one of the three cancellation codes.
bool IsCancellation(const Common::Error& error) noexcept;

}  // namespace EnterpriseInstaller
