#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/database/machine_db.h"

// What the system itself reads from the machine's registry (version record,
// architecture, names), read below the access checks as Windows' own
// components do. Paths are below HKEY_LOCAL_MACHINE.
namespace Platform::MachineFacts {

inline constexpr wchar_t kCurrentVersionKey[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
inline constexpr wchar_t kProductOptionsKey[] = L"SYSTEM\\CurrentControlSet\\Control\\ProductOptions";
inline constexpr wchar_t kWindowsKey[] = L"SYSTEM\\CurrentControlSet\\Control\\Windows";
inline constexpr wchar_t kEnvironmentKey[] =
    L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
inline constexpr wchar_t kComputerNameKey[] =
    L"SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ComputerName";
inline constexpr wchar_t kTcpipKey[] = L"SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters";
inline constexpr wchar_t kNetlogonKey[] = L"SYSTEM\\CurrentControlSet\\Services\\Netlogon\\Parameters";

// "A\B" below HKEY_LOCAL_MACHINE as components, hive first.
std::vector<std::wstring> MachinePath(const wchar_t* path);

// A REG_SZ/REG_EXPAND_SZ value as text (without trailing NULs), a REG_DWORD
// as a number, a REG_MULTI_SZ as its strings; nullopt when missing or of
// another type.
std::optional<std::wstring> ReadString(MachineDb& db, const wchar_t* key, const wchar_t* value);
std::optional<std::uint32_t> ReadDword(MachineDb& db, const wchar_t* key, const wchar_t* value);
std::optional<std::vector<std::wstring>> ReadMultiString(MachineDb& db, const wchar_t* key,
                                                         const wchar_t* value);

// Seeding writers: the key is made when missing (inheriting its parent's DACL).
void WriteString(MachineDb& db, const wchar_t* key, const wchar_t* value, const std::wstring& text,
                 std::uint32_t type = 1);
void WriteDword(MachineDb& db, const wchar_t* key, const wchar_t* value, std::uint32_t number);
void WriteMultiString(MachineDb& db, const wchar_t* key, const wchar_t* value,
                      const std::vector<std::wstring>& strings);

// PROCESSOR_ARCHITECTURE of the machine is AMD64 or ARM64.
bool IsMachine64Bit(MachineDb& db);

}  // namespace Platform::MachineFacts
