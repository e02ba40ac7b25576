#pragma once
#include <array>
#include <cstdint>

#include "platform/system/last_error.h"

// The Windows version record of the emulated machine (GetVersionEx,
// VerifyVersionInfo, GetVersion), read from the registry keys where Windows
// keeps it: CurrentVersion, CurrentMajorVersionNumber,
// CurrentMinorVersionNumber, CurrentBuildNumber and CSDVersion under
// HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion, the service pack number
// (CSDVersion) under HKLM\SYSTEM\CurrentControlSet\Control\Windows, and
// ProductType and ProductSuite under ...\Control\ProductOptions.
namespace Platform {

namespace Win32 {
inline constexpr std::uint32_t ERROR_BAD_ARGUMENTS = 160;
inline constexpr std::uint32_t ERROR_OLD_WIN_VERSION = 1150;

inline constexpr std::uint32_t VER_PLATFORM_WIN32_NT = 2;
inline constexpr std::uint8_t VER_NT_WORKSTATION = 1;
inline constexpr std::uint8_t VER_NT_DOMAIN_CONTROLLER = 2;
inline constexpr std::uint8_t VER_NT_SERVER = 3;

inline constexpr std::uint32_t VER_MINORVERSION = 0x01;
inline constexpr std::uint32_t VER_MAJORVERSION = 0x02;
inline constexpr std::uint32_t VER_BUILDNUMBER = 0x04;
inline constexpr std::uint32_t VER_PLATFORMID = 0x08;
inline constexpr std::uint32_t VER_SERVICEPACKMINOR = 0x10;
inline constexpr std::uint32_t VER_SERVICEPACKMAJOR = 0x20;
inline constexpr std::uint32_t VER_SUITENAME = 0x40;
inline constexpr std::uint32_t VER_PRODUCT_TYPE = 0x80;

inline constexpr std::uint8_t VER_EQUAL = 1;
inline constexpr std::uint8_t VER_GREATER = 2;
inline constexpr std::uint8_t VER_GREATER_EQUAL = 3;
inline constexpr std::uint8_t VER_LESS = 4;
inline constexpr std::uint8_t VER_LESS_EQUAL = 5;
inline constexpr std::uint8_t VER_AND = 6;
inline constexpr std::uint8_t VER_OR = 7;

inline constexpr std::uint16_t VER_SUITE_SMALLBUSINESS = 0x0001;
inline constexpr std::uint16_t VER_SUITE_ENTERPRISE = 0x0002;
inline constexpr std::uint16_t VER_SUITE_BACKOFFICE = 0x0004;
inline constexpr std::uint16_t VER_SUITE_TERMINAL = 0x0010;
inline constexpr std::uint16_t VER_SUITE_SMALLBUSINESS_RESTRICTED = 0x0020;
inline constexpr std::uint16_t VER_SUITE_EMBEDDEDNT = 0x0040;
inline constexpr std::uint16_t VER_SUITE_DATACENTER = 0x0080;
inline constexpr std::uint16_t VER_SUITE_PERSONAL = 0x0200;
inline constexpr std::uint16_t VER_SUITE_BLADE = 0x0400;
inline constexpr std::uint16_t VER_SUITE_STORAGE_SERVER = 0x2000;
inline constexpr std::uint16_t VER_SUITE_COMPUTE_SERVER = 0x4000;
}  // namespace Win32

// OSVERSIONINFOEXW with its field names; its size is 284 bytes on Windows.
struct OSVERSIONINFOEX {
  static constexpr std::uint32_t kSize = 284;
  // OSVERSIONINFOW, without the fields from wServicePackMajor on.
  static constexpr std::uint32_t kBasicSize = 276;
  std::uint32_t dwOSVersionInfoSize = kSize;
  std::uint32_t dwMajorVersion = 0;
  std::uint32_t dwMinorVersion = 0;
  std::uint32_t dwBuildNumber = 0;
  std::uint32_t dwPlatformId = 0;
  std::array<wchar_t, 128> szCSDVersion{};
  std::uint16_t wServicePackMajor = 0;
  std::uint16_t wServicePackMinor = 0;
  std::uint16_t wSuiteMask = 0;
  std::uint8_t wProductType = 0;
  std::uint8_t wReserved = 0;
};

// Fills info; dwOSVersionInfoSize must be kSize or kBasicSize (the extended
// fields are filled only with kSize). False with ERROR_INSUFFICIENT_BUFFER for
// another size.
bool GetVersionEx(OSVERSIONINFOEX& info);

// The packed version: major in the low byte, minor in the next, build in the
// high word (top bit clear: the NT family).
std::uint32_t GetVersion();

// Stores condition for the first field of typeMask in its 3 bits of mask.
std::uint64_t VerSetConditionMask(std::uint64_t conditionMask, std::uint32_t typeMask,
                                  std::uint8_t condition);

// Compares the machine's record with info for the fields of typeMask, each
// with its condition. Major, minor, service-pack major and minor are compared
// in that order, each next one only while the ones before are equal. False
// with ERROR_OLD_WIN_VERSION when the machine does not match,
// ERROR_BAD_ARGUMENTS for an empty mask or an invalid condition.
bool VerifyVersionInfo(const OSVERSIONINFOEX& info, std::uint32_t typeMask,
                       std::uint64_t conditionMask);

}  // namespace Platform
