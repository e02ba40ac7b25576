/*
 * Answers the Win32 version questions from the registry values of the machine. ReadRecord gathers
 * them into one record, GetVersionEx hands it out, and GetVersion and VerifyVersionInfo build on
 * GetVersionEx. Callers describe a check with VerSetConditionMask, which packs one condition for
 * each field into a 64-bit mask; ConditionOf takes them out again and Compare applies them.
 */
#include "platform/machine/version_info.h"

#include <cwchar>

#include "platform/linux/registry/machine_facts.h"
#include "platform/linux/database/machine_guard.h"

namespace Platform {
namespace {

namespace Facts = MachineFacts;

struct SuiteName {
  const wchar_t* name;
  std::uint16_t bit;
};
// ReadRecord compares these names exactly, case included, and passes over suites that are not
// listed.
constexpr SuiteName kSuites[] = {
    {L"Small Business", Win32::VER_SUITE_SMALLBUSINESS},
    {L"Enterprise", Win32::VER_SUITE_ENTERPRISE},
    {L"BackOffice", Win32::VER_SUITE_BACKOFFICE},
    {L"Terminal Server", Win32::VER_SUITE_TERMINAL},
    {L"Small Business(Restricted)", Win32::VER_SUITE_SMALLBUSINESS_RESTRICTED},
    {L"EmbeddedNT", Win32::VER_SUITE_EMBEDDEDNT},
    {L"DataCenter", Win32::VER_SUITE_DATACENTER},
    {L"Personal", Win32::VER_SUITE_PERSONAL},
    {L"Blade", Win32::VER_SUITE_BLADE},
    {L"Storage Server", Win32::VER_SUITE_STORAGE_SERVER},
    {L"Compute Server", Win32::VER_SUITE_COMPUTE_SERVER},
};

// Reading stops at the first character that is not a digit, and text without a leading number
// gives 0.
std::uint32_t ParseNumber(const std::wstring& text) {
  return static_cast<std::uint32_t>(std::wcstoul(text.c_str(), nullptr, 10));
}

OSVERSIONINFOEX ReadRecord(MachineDb& db) {
  OSVERSIONINFOEX info;
  const wchar_t* cv = Facts::kCurrentVersionKey;
  const std::wstring version = Facts::ReadString(db, cv, L"CurrentVersion").value_or(L"");
  const auto dot = version.find(L'.');
  // The separate numbers win when present; otherwise "6.1" is split at the dot into 6 and 1.
  // Without a dot the whole text is the major number and the minor is 0.
  info.dwMajorVersion = Facts::ReadDword(db, cv, L"CurrentMajorVersionNumber")
                            .value_or(ParseNumber(version.substr(0, dot)));
  info.dwMinorVersion =
      Facts::ReadDword(db, cv, L"CurrentMinorVersionNumber")
          .value_or(dot == std::wstring::npos ? 0 : ParseNumber(version.substr(dot + 1)));
  info.dwBuildNumber = ParseNumber(Facts::ReadString(db, cv, L"CurrentBuildNumber").value_or(L"0"));
  info.dwPlatformId = Win32::VER_PLATFORM_WIN32_NT;
  const std::wstring csd = Facts::ReadString(db, cv, L"CSDVersion").value_or(L"");
  // Copies at most one character less than the array holds. The last element is not written here,
  // so it must already be zero to end a long text.
  std::wcsncpy(info.szCSDVersion.data(), csd.c_str(), info.szCSDVersion.size() - 1);
  const std::uint32_t sp = Facts::ReadDword(db, Facts::kWindowsKey, L"CSDVersion").value_or(0);
  // Undoes the packing of SeedVersion: 0x300 gives service pack 3.0.
  info.wServicePackMajor = static_cast<std::uint16_t>((sp >> 8) & 0xFF);
  info.wServicePackMinor = static_cast<std::uint16_t>(sp & 0xFF);
  const std::wstring type = Facts::ReadString(db, Facts::kProductOptionsKey, L"ProductType").value_or(L"");
  // A missing or unknown type counts as a server.
  info.wProductType = type == L"WinNT"      ? Win32::VER_NT_WORKSTATION
                      : type == L"LanmanNT" ? Win32::VER_NT_DOMAIN_CONTROLLER
                                            : Win32::VER_NT_SERVER;
  for (const auto& suite :
       Facts::ReadMultiString(db, Facts::kProductOptionsKey, L"ProductSuite").value_or(
           std::vector<std::wstring>{}))
    for (const auto& known : kSuites)
      if (suite == known.name) info.wSuiteMask |= known.bit;
  return info;
}

// 0: false, 1: true, -1: not a comparison.
int Compare(std::uint64_t current, std::uint64_t wanted, std::uint8_t condition) {
  switch (condition) {
    case Win32::VER_EQUAL: return current == wanted;
    case Win32::VER_GREATER: return current > wanted;
    case Win32::VER_GREATER_EQUAL: return current >= wanted;
    case Win32::VER_LESS: return current < wanted;
    case Win32::VER_LESS_EQUAL: return current <= wanted;
    default: return -1;
  }
}

// The place of the lowest set bit picks a group of three bits: type bit 0x2 has index 1, so its
// condition sits in bits 3 to 5. VerSetConditionMask must use the same layout.
std::uint8_t ConditionOf(std::uint64_t mask, std::uint32_t typeBit) {
  int index = 0;
  while (index < 8 && (typeBit & (1u << index)) == 0) ++index;
  return static_cast<std::uint8_t>((mask >> (3 * index)) & 7);
}

}  // namespace

bool GetVersionEx(OSVERSIONINFOEX& info) {
  // Kept aside because copying the whole record overwrites the caller's size field; it is put back
  // before returning.
  const std::uint32_t size = info.dwOSVersionInfoSize;
  if (size != OSVERSIONINFOEX::kSize && size != OSVERSIONINFOEX::kBasicSize) {
    SetLastError(Win32::ERROR_INSUFFICIENT_BUFFER);
    return false;
  }
  return GuardMachineCall(false, Win32::ERROR_INVALID_FUNCTION, [&](MachineDb& db) {
    const OSVERSIONINFOEX record = ReadRecord(db);
    if (size == OSVERSIONINFOEX::kSize) {
      info = record;
    } else {
      // A caller with the basic size gets only the basic fields, and the service pack numbers,
      // suites and product type are left as they were.
      info.dwMajorVersion = record.dwMajorVersion;
      info.dwMinorVersion = record.dwMinorVersion;
      info.dwBuildNumber = record.dwBuildNumber;
      info.dwPlatformId = record.dwPlatformId;
      info.szCSDVersion = record.szCSDVersion;
    }
    info.dwOSVersionInfoSize = size;
    return true;
  });
}

std::uint32_t GetVersion() {
  OSVERSIONINFOEX info;
  if (!GetVersionEx(info)) return 0;
  // Major in the lowest byte, minor in the next, build from bit 16 on: 6.1.7601 gives 0x1DB10106.
  // The 15-bit mask on the build keeps the top bit clear, which is how Windows NT systems are told
  // apart. A failed query gives 0.
  return (info.dwMajorVersion & 0xFF) | ((info.dwMinorVersion & 0xFF) << 8) |
         ((info.dwBuildNumber & 0x7FFF) << 16);
}

std::uint64_t VerSetConditionMask(std::uint64_t conditionMask, std::uint32_t typeMask,
                                  std::uint8_t condition) {
  // Only the lowest set bit of typeMask is served, so each field needs a call of its own. The old
  // condition is cleared first, so a second call for the same field replaces it: type bit 0x2 with
  // condition 3 sets 0x18. With none of the low eight bits set, the mask comes back unchanged.
  for (int index = 0; index < 8; ++index) {
    if (typeMask & (1u << index)) {
      const int shift = 3 * index;
      return (conditionMask & ~(std::uint64_t{7} << shift)) |
             (std::uint64_t{condition & 7u} << shift);
    }
  }
  return conditionMask;
}

bool VerifyVersionInfo(const OSVERSIONINFOEX& info, std::uint32_t typeMask,
                       std::uint64_t conditionMask) {
  if (typeMask == 0 || conditionMask == 0) {
    SetLastError(Win32::ERROR_BAD_ARGUMENTS);
    return false;
  }
  OSVERSIONINFOEX current;
  if (!GetVersionEx(current)) return false;
  bool match = true;
  // The return value says whether the condition was a usable comparison, while the outcome itself
  // is gathered in match. That keeps a malformed request apart from a version that merely differs.
  auto check = [&](std::uint32_t bit, std::uint64_t have, std::uint64_t want) {
    const int result = Compare(have, want, ConditionOf(conditionMask, bit));
    if (result < 0) return false;
    match = match && result == 1;
    return true;
  };
  bool valid = true;
  if (typeMask & Win32::VER_PRODUCT_TYPE)
    valid = valid && check(Win32::VER_PRODUCT_TYPE, current.wProductType, info.wProductType);
  if (typeMask & Win32::VER_SUITENAME) {
    // Suites are sets of bits, so they take VER_AND (every wanted suite is present) or VER_OR (at
    // least one is) instead of a comparison. With no suite wanted, both hold.
    const std::uint8_t condition = ConditionOf(conditionMask, Win32::VER_SUITENAME);
    if (condition == Win32::VER_AND)
      match = match && (current.wSuiteMask & info.wSuiteMask) == info.wSuiteMask;
    else if (condition == Win32::VER_OR)
      match = match && (info.wSuiteMask == 0 || (current.wSuiteMask & info.wSuiteMask) != 0);
    else
      valid = false;
  }
  if (typeMask & Win32::VER_PLATFORMID)
    valid = valid && check(Win32::VER_PLATFORMID, current.dwPlatformId, info.dwPlatformId);
  if (typeMask & Win32::VER_BUILDNUMBER)
    valid = valid && check(Win32::VER_BUILDNUMBER, current.dwBuildNumber, info.dwBuildNumber);
  // Major, minor and service pack compare as one number: the first field
  // that differs decides with its own condition, or the last one when all are equal.
  const struct {
    std::uint32_t bit;
    std::uint64_t have, want;
  } ordered[] = {{Win32::VER_MAJORVERSION, current.dwMajorVersion, info.dwMajorVersion},
                 {Win32::VER_MINORVERSION, current.dwMinorVersion, info.dwMinorVersion},
                 {Win32::VER_SERVICEPACKMAJOR, current.wServicePackMajor, info.wServicePackMajor},
                 {Win32::VER_SERVICEPACKMINOR, current.wServicePackMinor, info.wServicePackMinor}};
  // Starts as a match, so a request that names none of these four fields is decided by the other
  // checks alone.
  int decided = 1;
  for (const auto& field : ordered) {
    if ((typeMask & field.bit) == 0) continue;
    decided = Compare(field.have, field.want, ConditionOf(conditionMask, field.bit));
    // Example with "greater or equal": 6.1 without a service pack against a wanted 6.0 SP1. The
    // majors are equal, so the loop goes on; minor 1 against 0 differs and holds, so it ends there
    // and the service pack is not looked at.
    if (decided < 0 || field.have != field.want) break;
  }
  if (decided < 0) valid = false;
  match = match && decided == 1;
  // An unusable condition is reported ahead of a mismatch, so ERROR_OLD_WIN_VERSION means that the
  // request was understood and the machine does not meet it.
  if (!valid) {
    SetLastError(Win32::ERROR_BAD_ARGUMENTS);
    return false;
  }
  if (!match) SetLastError(Win32::ERROR_OLD_WIN_VERSION);
  return match;
}

}  // namespace Platform
