#pragma once
#include <cstdint>
#include <string>

// The agent's identifier, made once from the computer name and the time.
namespace Tlv {

// The NetBIOS computer name (at most 15 characters); empty when unknown.
std::string ComputerName();

// A version-4 UUID text (36 lower-case characters) drawn from a generator
// seeded with the name's FNV-1a hash and the time in 100 ns units since 1970.
std::string GenerateAgentId(const std::string& computerName, std::uint64_t time100ns);

// The same with the current time.
std::string GenerateAgentId(const std::string& computerName);

}  // namespace Tlv
