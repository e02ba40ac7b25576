/*
 * Answers questions about the running Windows version, product type and processor. The three
 * IsVersion functions differ only in the condition they give CompareVersion, which leaves the
 * comparison to the system. ProductType and SystemInfo each read their record once, in the
 * constructor, and answer from that copy.
 */
#include "core/system/windows_version.h"

#include "core/security/accounts_shutdown.h"
#include "core/i18n/catalog.h"
#include "core/error/error.h"
#include "core/message_keys.h"
#include "platform/system/last_error.h"

namespace EnterpriseInstaller::WindowsDiscovering {

bool CompareVersion(const WindowsVersion& version, std::uint8_t condition) {
  using namespace Platform::Win32;
  Platform::OSVERSIONINFOEX info;
  // A field of -1 turns into a huge unsigned number here, which does no harm because its bit stays
  // out of typeMask.
  info.dwMajorVersion = static_cast<std::uint32_t>(version.major);
  info.dwMinorVersion = static_cast<std::uint32_t>(version.minor);
  info.wServicePackMajor = static_cast<std::uint16_t>(version.servicePackMajor);
  info.wServicePackMinor = static_cast<std::uint16_t>(version.servicePackMinor);
  std::uint32_t typeMask = 0;
  std::uint64_t conditionMask = 0;
  const struct {
    std::int32_t field;
    std::uint32_t bit;
  } fields[] = {{version.major, VER_MAJORVERSION},
                {version.minor, VER_MINORVERSION},
                {version.servicePackMajor, VER_SERVICEPACKMAJOR},
                {version.servicePackMinor, VER_SERVICEPACKMINOR}};
  for (const auto& f : fields) {
    // With {6, 1, -1, -1} only the major and minor bits are set, so any service pack matches.
    if (f.field == -1) continue;
    typeMask |= f.bit;
    // Each call adds the condition for one field to the mask built so far, so the result must be
    // fed back in.
    conditionMask = Platform::VerSetConditionMask(conditionMask, f.bit, condition);
  }
  return Platform::VerifyVersionInfo(info, typeMask, conditionMask);
}

bool IsVersionEqual(const WindowsVersion& version) {
  return CompareVersion(version, Platform::Win32::VER_EQUAL);
}

bool IsVersionOrGreater(const WindowsVersion& version) {
  return CompareVersion(version, Platform::Win32::VER_GREATER_EQUAL);
}

bool IsVersionLess(const WindowsVersion& version) { return CompareVersion(version, Platform::Win32::VER_LESS); }

ProductType::ProductType() {
  // GetVersionEx recognises the extended record by this size, so it must be set before the call.
  info_.dwOSVersionInfoSize = Platform::OSVERSIONINFOEX::kSize;
  if (!Platform::GetVersionEx(info_)) {
    throw Common::Error(COMMON_ERROR_LOCATION, kOsVersionUnavailable,
                        Common::GetLocalizedString(Common::Msg::OperatingSystemVersionUnavailable))
        .AddWindowsError(Platform::GetLastError());
  }
}

SystemInfo::SystemInfo() { Windows::GetSystemInfo(info_, true); }

}  // namespace EnterpriseInstaller::WindowsDiscovering
