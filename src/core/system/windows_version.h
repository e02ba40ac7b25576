#pragma once
#include <cstdint>

#include "platform/machine/system_info.h"
#include "platform/machine/version_info.h"

// Windows version and edition predicates of the installer.
namespace EnterpriseInstaller::WindowsDiscovering {

inline constexpr std::uint32_t kOsVersionUnavailable = 0x624E71;

// A field of -1 is not compared.
struct WindowsVersion {
  std::int32_t major = -1;
  std::int32_t minor = -1;
  std::int32_t servicePackMajor = -1;
  std::int32_t servicePackMinor = -1;
};

// VerifyVersionInfo with the given fields and condition (VER_EQUAL,
// VER_GREATER_EQUAL, VER_LESS, ...); Windows compares major, then minor, then
// the service pack. Any failure answers false; nothing is raised.
bool CompareVersion(const WindowsVersion& version, std::uint8_t condition);
bool IsVersionEqual(const WindowsVersion& version);
bool IsVersionOrGreater(const WindowsVersion& version);
bool IsVersionLess(const WindowsVersion& version);

// The extended version record of the machine.
class ProductType {
 public:
  // Throws 0x624E71 ("Cannot get information about the operating system
  // version.") with the Windows error attached when it cannot be read.
  ProductType();
  bool IsServer() const noexcept { return info_.wProductType == Platform::Win32::VER_NT_SERVER; }
  bool IsWorkstation() const noexcept { return info_.wProductType == Platform::Win32::VER_NT_WORKSTATION; }
  const Platform::OSVERSIONINFOEX& Info() const noexcept { return info_; }

 private:
  Platform::OSVERSIONINFOEX info_;
};

// The native system information.
class SystemInfo {
 public:
  SystemInfo();
  bool IsAmd64() const noexcept {
    return info_.wProcessorArchitecture == Platform::Win32::PROCESSOR_ARCHITECTURE_AMD64;
  }

 private:
  Platform::SYSTEM_INFO info_;
};

}  // namespace EnterpriseInstaller::WindowsDiscovering
