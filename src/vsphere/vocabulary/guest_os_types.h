#pragma once

// The layer's own names of guest operating systems: 221 values, each with a
// display name, and three family lists. vSphere's guest identifiers map to
// and from these values in conversion/guest_os_ids.h.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace VirtualWareRaw {

// Values 0 to 220; only the generic ones have identifiers, the others are
// named by their display names.
enum class GuestOsType : std::int32_t {
  Unknown = 0,
  Windows = 1,
  Unknown64bit = 2,
  Linux = 3,
  Linux64bit = 59,
};

inline constexpr std::int32_t kGuestOsTypeCount = 221;

// The display name of each value, indexed by value.
extern const std::array<std::wstring_view, kGuestOsTypeCount> kGuestOsDisplayNames;

// The display name; "Unknown" (the name of 0) for a value outside 0 to 220.
std::wstring GuestOsName(GuestOsType value);

// The family lists, in ascending order. A value may be in two lists (a
// 64-bit Windows or Linux system) or in none (0, 1, FreeBSD, Solaris...).
std::span<const GuestOsType> WindowsGuestOsTypes();
std::span<const GuestOsType> LinuxGuestOsTypes();
std::span<const GuestOsType> Guest64BitOsTypes();

}  // namespace VirtualWareRaw
