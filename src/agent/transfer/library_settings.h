#pragma once
#include <cstdint>
#include <string>

// The library-wide settings of the agent-core client.
namespace Tlv {

// The pipe the local service answers on when a connection names none.
inline constexpr char kDefaultPipePath[] = "\\\\.\\pipe\\tolvyn.sock";
// Transfers that may run at once on the local connection and the direct one.
inline constexpr std::uint16_t kLocalHandleLimit = 32;
inline constexpr std::uint16_t kDirectHandleLimit = 2;

// The name of the calling unit, sent with every request to the local
// service (empty: none). Set before clients are used.
void SetUnitName(const std::string& name);
std::string GetUnitName();

}  // namespace Tlv
