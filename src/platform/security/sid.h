#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// Security identifiers of the emulated machine: accounts, groups and the
// well-known principals, with their text form "S-1-5-32-544".
namespace Platform {

inline constexpr std::size_t kSidMaxSubAuthorities = 15;

struct Sid {
  std::uint8_t revision = 1;
  // Identifier authority, most significant byte first (48 bits).
  std::array<std::uint8_t, 6> authority{};
  std::vector<std::uint32_t> subAuthorities;

  bool operator==(const Sid&) const = default;
  // Revision 1 and at most kSidMaxSubAuthorities sub-authorities.
  bool IsValid() const noexcept;
  std::uint64_t Authority() const noexcept;
  // Size of the binary SID (8 bytes plus 4 per sub-authority).
  std::size_t BinarySize() const noexcept { return 8 + 4 * subAuthorities.size(); }
};

Sid MakeSid(std::uint64_t authority, std::initializer_list<std::uint32_t> subAuthorities);

// Text form: "S-1-", the authority in decimal (as "0x" and twelve lower-case
// hex digits when it does not fit 32 bits), then "-" and each sub-authority.
std::wstring SidToText(const Sid& sid);
std::string SidToNarrowText(const Sid& sid);

// Strict parse of the text form: "S-1-", decimal numbers (the authority may be
// "0x" hex), at most 15 sub-authorities, nothing else. False on anything else.
bool TextToSid(std::wstring_view text, Sid& sid);
bool NarrowTextToSid(std::string_view text, Sid& sid);

enum class WellKnownSid {
  Null,                     // S-1-0-0
  World,                    // S-1-1-0 "Everyone"
  CreatorOwner,             // S-1-3-0
  CreatorGroup,             // S-1-3-1
  Network,                  // S-1-5-2
  Interactive,              // S-1-5-4
  Service,                  // S-1-5-6
  AuthenticatedUser,        // S-1-5-11
  ThisOrganization,         // S-1-5-15
  LocalSystem,              // S-1-5-18
  LocalService,             // S-1-5-19
  NetworkService,           // S-1-5-20
  BuiltinAdministrators,    // S-1-5-32-544
  BuiltinUsers,             // S-1-5-32-545
  BuiltinGuests,            // S-1-5-32-546
  BuiltinPowerUsers,        // S-1-5-32-547
  BuiltinBackupOperators,   // S-1-5-32-551
  Local,                    // S-1-2-0
};

Sid CreateWellKnownSid(WellKnownSid kind);

}  // namespace Platform
