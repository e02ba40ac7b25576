/*
 * Turns registry handles into key paths and keeps the table of opened keys. Resolve sends a root
 * key through RootPath and, unless only the path is wanted, ResolveRootAccess; any other handle is
 * looked up in the table that AddHandle fills and RemoveHandle empties. SubkeyPath then extends a
 * resolved path by the caller's subkey text, and FoldPath makes an owned, folded copy of the
 * result. The table is shared by all threads under its mutex, and each entry carries the machine
 * root generation it was made in.
 */
#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>

#include "platform/linux/registry/machine_facts.h"
#include "platform/linux/registry/registry_access.h"
#include "platform/linux/registry/registry_store.h"
#include "platform/machine/machine_fold.h"
#include "platform/machine/machine_root.h"
#include "platform/security/token.h"

namespace Platform::RegistryAccess {
namespace {

struct HandleEntry {
  OpenedKey key;
  std::uint64_t generation = 0;
};

struct HandleTable {
  std::mutex mutex;
  std::unordered_map<std::uintptr_t, HandleEntry> entries;
  std::uintptr_t next = 0x1000;
};
HandleTable& Table() {
  static HandleTable table;
  return table;
}

// AddHandle hands out values below 0x80000000 only, so an opened key is never mistaken for a root.
bool IsRootHandle(HKEY key) {
  const auto value = reinterpret_cast<std::uintptr_t>(key);
  return value >= 0x80000000u && value <= 0x80000003u;
}

// Each user's hive, made on first use as Windows loads a profile.
std::vector<Ace> UserHiveDacl(const Sid& user) {
  // The entries are inherited by the keys made below the hive.
  const auto inherit = Win32::CONTAINER_INHERIT_ACE;
  return {{Win32::ACCESS_ALLOWED_ACE_TYPE, inherit, 0xF003F, user},
          {Win32::ACCESS_ALLOWED_ACE_TYPE, inherit, 0xF003F,
           CreateWellKnownSid(WellKnownSid::LocalSystem)},
          {Win32::ACCESS_ALLOWED_ACE_TYPE, inherit, 0xF003F,
           CreateWellKnownSid(WellKnownSid::BuiltinAdministrators)}};
}

// The current user's hive, made on its first use on a machine.
[[gnu::cold, gnu::noinline]] LSTATUS CurrentUserPath(MachineDb& db, KeyPath& path) {
  // The hive follows the process token, even while the thread impersonates someone else; the
  // access check in ResolveRootAccess uses the effective token.
  const TokenRef process = OpenProcessToken();
  if (process == nullptr) return Win32::ERROR_REGISTRY_IO_FAILED;
  const std::vector<std::wstring> hive{RegistryStore::kUsersHive, SidToText(process->User())};
  // The hive of a machine's user is made once; hives are never deleted.
  static std::atomic<std::uint64_t> madeFor{0};
  // Once the hive is known for this machine root generation, the look-up in the database is
  // skipped.
  if (madeFor.load() != MachineRootGeneration() &&
      !RegistryStore::FindKey(db, RegistryStore::FoldedPath(hive))) {
    MachineTransaction transaction(db);
    RegistryStore::EnsureKey(db, hive, CreateWellKnownSid(WellKnownSid::LocalSystem),
                             UserHiveDacl(process->User()));
    transaction.Commit();
  }
  // Set only after the commit: if making the hive throws, the next call tries again.
  madeFor.store(MachineRootGeneration());
  path = FoldPath(RegistryStore::PathView(hive.begin(), hive.end()));
  return Win32::ERROR_SUCCESS;
}

LSTATUS RootPath(MachineDb& db, HKEY key, KeyPath& path) {
  static const KeyPath kMachine = FoldPath({RegistryStore::kMachineHive});
  static const KeyPath kUsers = FoldPath({RegistryStore::kUsersHive});
  static const KeyPath kClasses = FoldPath({RegistryStore::kMachineHive, L"SOFTWARE", L"Classes"});
  if (key == HKEY_LOCAL_MACHINE) {
    path = kMachine;
  } else if (key == HKEY_USERS) {
    path = kUsers;
  } else if (key == HKEY_CLASSES_ROOT) {
    path = kClasses;
  } else {
    // Of the four values IsRootHandle lets through, HKEY_CURRENT_USER is the one left.
    return CurrentUserPath(db, path);
  }
  return Win32::ERROR_SUCCESS;
}

// A root key's row and what the effective token may do on it.
[[gnu::noinline]] LSTATUS ResolveRootAccess(MachineDb& db, OpenedKey& root) {
  const auto row = RegistryStore::FindKey(db, RegistryStore::FoldedPath(*root.path));
  if (!row) return Win32::ERROR_FILE_NOT_FOUND;
  const TokenRef token = GetEffectiveToken();
  if (token == nullptr) return Win32::ERROR_REGISTRY_IO_FAILED;
  root.id = row->id;
  // A refused check is not an error here: the root still resolves, with no rights granted.
  if (AccessCheck(*row->security, *token, Win32::MAXIMUM_ALLOWED, RegistryStore::KeyMapping(), root.granted) !=
      Win32::ERROR_SUCCESS)
    root.granted = 0;
  return Win32::ERROR_SUCCESS;
}

// An opened key's entry in the handle table.
[[gnu::noinline]] LSTATUS ResolveHandle(HKEY key, OpenedKey& opened) {
  HandleTable& table = Table();
  std::lock_guard lock(table.mutex);
  const auto found = table.entries.find(reinterpret_cast<std::uintptr_t>(key));
  // A handle opened under an earlier machine root is refused, since its key id belongs to that
  // root's database. Its entry stays until RemoveHandle, which does not look at the generation.
  if (found == table.entries.end() || found->second.generation != MachineRootGeneration())
    return Win32::ERROR_INVALID_HANDLE;
  opened = found->second.key;
  return Win32::ERROR_SUCCESS;
}

// Inserts WOW6432Node after HKEY_LOCAL_MACHINE\SOFTWARE when the path is
// there and the machine has two views.
[[gnu::noinline]] void InsertThirtyTwoBitView(MachineDb& db, RegistryStore::PathView& path) {
  // SOFTWARE\Vendor under the machine hive becomes SOFTWARE\WOW6432Node\Vendor, while a path that
  // already names WOW6432Node is left as it is. The machine's architecture is asked last because
  // that reads the database. The inserted view points at a literal, so it cannot dangle.
  if (path.size() >= 2 && FoldNameCase(path[0]) == RegistryStore::kMachineHive && FoldNameCase(path[1]) == L"SOFTWARE" &&
      (path.size() == 2 || FoldNameCase(path[2]) != L"WOW6432NODE") && MachineFacts::IsMachine64Bit(db))
    path.insert(path.begin() + 2, L"WOW6432Node");
}

}  // namespace

LSTATUS Resolve(MachineDb& db, HKEY key, OpenedKey& opened, bool pathOnly) {
  RegistryStore::RequireSchema(db);
  // An opened handle gives its whole entry, id and granted rights included, even with pathOnly.
  if (!IsRootHandle(key)) return ResolveHandle(key, opened);
  // Filled apart and moved over at the end, so a failure leaves opened untouched.
  OpenedKey root;
  if (const LSTATUS rc = RootPath(db, key, root.path); rc != Win32::ERROR_SUCCESS) return rc;
  if (!pathOnly) {
    if (const LSTATUS rc = ResolveRootAccess(db, root); rc != Win32::ERROR_SUCCESS) return rc;
  }
  opened = std::move(root);
  return Win32::ERROR_SUCCESS;
}

HKEY AddHandle(OpenedKey opened) {
  HandleTable& table = Table();
  std::lock_guard lock(table.mutex);
  std::uintptr_t value = table.next;
  // Skip values still in use after the counter wrapped, and the root keys.
  while (table.entries.count(value) != 0 || value >= 0x80000000u) {
    value = value >= 0x80000000u ? 0x1000 : value + 4;
  }
  // Counting on instead of reusing the lowest free value keeps a closed handle invalid until the
  // counter wraps, rather than letting it name another key at once.
  table.next = value + 4;
  table.entries[value] = HandleEntry{std::move(opened), MachineRootGeneration()};
  return reinterpret_cast<HKEY>(value);
}

bool RemoveHandle(HKEY key) {
  HandleTable& table = Table();
  std::lock_guard lock(table.mutex);
  return table.entries.erase(reinterpret_cast<std::uintptr_t>(key)) != 0;
}

LSTATUS SubkeyPath(MachineDb& db, const std::vector<std::wstring>& base, const wchar_t* subKey, REGSAM desired,
                   RegistryStore::PathView& path, std::size_t& added) {
  path.assign(base.begin(), base.end());
  // One pass over the units up to the terminating NUL: each component is
  // cut where its "\\" is, and one "\\" at the end is dropped.
  const wchar_t* unit = subKey != nullptr ? subKey : L"";
  if (*unit == L'\\') return Win32::ERROR_BAD_PATHNAME;
  // For "A\B\" the first backslash cuts "A" and moves start to "B"; the second cuts "B" and, with
  // the NUL right after it, ends the loop. "A\\B" with two backslashes gives an empty part and is
  // refused. An empty subKey never enters the loop.
  for (const wchar_t* start = unit; *start != 0; ++unit) {
    if (*unit != L'\\' && *unit != 0) continue;
    const std::wstring_view part(start, static_cast<std::size_t>(unit - start));
    if (part.empty()) return Win32::ERROR_BAD_PATHNAME;
    if (part.size() > Win32::kMaxKeyNameLength) return Win32::ERROR_INVALID_PARAMETER;
    path.push_back(part);
    if (*unit == 0 || unit[1] == 0) break;
    start = unit + 1;
  }
  // Counted before the 32-bit view is inserted, so WOW6432Node is not among the caller's
  // components.
  added = path.size() - base.size();
  if ((desired & Win32::KEY_WOW64_32KEY) != 0) InsertThirtyTwoBitView(db, path);
  return Win32::ERROR_SUCCESS;
}

// Copies the names into storage of its own, so the result may outlive the base path and subkey
// text that the views point into. Being shared and const, it can be copied with a handle's entry
// without copying the strings.
KeyPath FoldPath(const RegistryStore::PathView& path) {
  std::vector<std::wstring> folded;
  folded.reserve(path.size());
  for (const auto component : path) folded.push_back(FoldNameCase(component));
  return std::make_shared<const std::vector<std::wstring>>(std::move(folded));
}

}  // namespace Platform::RegistryAccess
