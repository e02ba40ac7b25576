/*
 * Typed reads and writes of values below the machine hive, going straight to the registry store
 * with no access check. Each public reader goes through Read, which finds the key by its folded
 * path, and then checks the stored type before decoding. Each writer encodes its data and goes
 * through Write, which makes sure the key exists first. Both make sure of the schema before they
 * touch a table.
 */
#include "platform/linux/registry/machine_facts.h"

#include "platform/linux/registry/registry_store.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_data.h"
#include "platform/security/sid.h"

namespace Platform::MachineFacts {
namespace {

std::optional<RegistryStore::ValueRow> Read(MachineDb& db, const wchar_t* key, const wchar_t* value) {
  RegistryStore::RequireSchema(db);
  const auto row = RegistryStore::FindKey(db, RegistryStore::FoldedPath(MachinePath(key)));
  if (!row) return std::nullopt;
  return RegistryStore::FindValue(db, row->id, value);
}

void Write(MachineDb& db, const wchar_t* key, const wchar_t* value, std::uint32_t type,
           const std::string& data) {
  RegistryStore::RequireSchema(db);
  // The value row refers to its key by id, so the key has to exist before SetValue.
  const std::int64_t id = RegistryStore::EnsureKey(
      db, MachinePath(key), CreateWellKnownSid(WellKnownSid::BuiltinAdministrators));
  RegistryStore::SetValue(db, id, value, type, data);
}

}  // namespace

// Splits at each backslash: "A\B" gives the hive, "A" and "B". One backslash at the end adds
// nothing, but a leading or doubled one gives an empty component, so callers pass paths without
// them.
std::vector<std::wstring> MachinePath(const wchar_t* path) {
  std::vector<std::wstring> components{RegistryStore::kMachineHive};
  std::wstring part;
  for (const wchar_t* p = path; *p != 0; ++p) {
    if (*p == L'\\') {
      components.push_back(part);
      part.clear();
    } else {
      part.push_back(*p);
    }
  }
  if (!part.empty()) components.push_back(part);
  return components;
}

std::optional<std::wstring> ReadString(MachineDb& db, const wchar_t* key, const wchar_t* value) {
  const auto row = Read(db, key, value);
  if (!row || (row->type != Win32::REG_SZ && row->type != Win32::REG_EXPAND_SZ)) return std::nullopt;
  // Stored strings normally end in a NUL unit. Only the NULs at the end are removed; one inside
  // the text stays.
  std::wstring text = RegDataToUnits(row->data);
  while (!text.empty() && text.back() == 0) text.pop_back();
  return text;
}

std::optional<std::uint32_t> ReadDword(MachineDb& db, const wchar_t* key, const wchar_t* value) {
  const auto row = Read(db, key, value);
  // The size is checked because RegDataToNumber accepts shorter data: the two bytes 34 12 would
  // pass as 0x1234.
  if (!row || row->type != Win32::REG_DWORD || row->data.size() != 4) return std::nullopt;
  return static_cast<std::uint32_t>(RegDataToNumber(row->data, 4));
}

std::optional<std::vector<std::wstring>> ReadMultiString(MachineDb& db, const wchar_t* key,
                                                         const wchar_t* value) {
  const auto row = Read(db, key, value);
  if (!row || row->type != Win32::REG_MULTI_SZ) return std::nullopt;
  return RegDataToMultiString(row->data);
}

void WriteString(MachineDb& db, const wchar_t* key, const wchar_t* value, const std::wstring& text,
                 std::uint32_t type) {
  Write(db, key, value, type, StringRegData(text));
}

void WriteDword(MachineDb& db, const wchar_t* key, const wchar_t* value, std::uint32_t number) {
  Write(db, key, value, Win32::REG_DWORD, DwordRegData(number));
}

void WriteMultiString(MachineDb& db, const wchar_t* key, const wchar_t* value,
                      const std::vector<std::wstring>& strings) {
  Write(db, key, value, Win32::REG_MULTI_SZ, MultiStringRegData(strings));
}

bool IsMachine64Bit(MachineDb& db) {
  const auto arch = ReadString(db, kEnvironmentKey, L"PROCESSOR_ARCHITECTURE");
  // The comparison is case-sensitive, and a missing value or one of another type counts as not
  // 64-bit.
  return arch && (*arch == L"AMD64" || *arch == L"ARM64");
}

}  // namespace Platform::MachineFacts
