#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Named profiles a machine is made from: the Windows version record, product
// type and suite, architecture, names, domain membership and role, and the
// session user. A machine keeps these at the registry keys where Windows
// keeps them, so code (and tests) that change those keys change the machine.
namespace Platform {

inline constexpr std::uint8_t kProductWorkstation = 1;
inline constexpr std::uint8_t kProductDomainController = 2;
inline constexpr std::uint8_t kProductServer = 3;

inline constexpr std::uint16_t kArchitectureIntel = 0;
inline constexpr std::uint16_t kArchitectureAmd64 = 9;

struct MachineProfile {
  std::string_view name;
  std::string_view description;
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::uint32_t build = 0;
  std::uint16_t servicePackMajor = 0;
  std::uint16_t servicePackMinor = 0;
  std::uint8_t productType = kProductServer;
  std::wstring_view productName;
  std::wstring_view editionId;
  // ProductOptions\ProductSuite entries, "|" separated.
  std::wstring_view productSuite;
  std::uint16_t architecture = kArchitectureAmd64;
  std::uint32_t processors = 4;
  std::wstring_view computerName;
  // DNS suffix and NetBIOS name of the domain; empty for a workgroup machine.
  std::wstring_view dnsDomain;
  std::wstring_view domainFlat;
  // The domain's primary controller (without "\\").
  std::wstring_view dcName;
  bool readOnlyDc = false;
  // The session user: a local account, or an account of the domain.
  std::wstring_view userName;
  bool userInDomain = false;
  bool userIsAdmin = true;
};

// The profile of that name, or null.
const MachineProfile* FindMachineProfile(std::string_view name);
std::vector<const MachineProfile*> MachineProfiles();

}  // namespace Platform
