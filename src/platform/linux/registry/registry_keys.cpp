/*
 * Implements the registry calls that open, create, delete and secure keys, over rows kept by
 * RegistryStore. Calls that touch the store run inside RegistryAccess::Guard, which hands them the
 * database; they turn the handle into an OpenedKey, work out the target path, check rights, and
 * make changes inside a MachineTransaction that has to be committed. Rights are settled when a key
 * is opened or created and stay with the handle, so later calls on that same key test its granted
 * mask instead of the stored list. RegDeleteTree is composed of the other calls and therefore
 * spans many separate transactions.
 */
#include "platform/linux/registry/registry_access.h"
#include "platform/linux/registry/registry_access_check.h"
#include "platform/linux/registry/registry_store.h"
#include "platform/registry/registry.h"
#include "platform/security/token.h"

// Opening, creating, deleting and securing keys.
namespace Platform {
namespace {

using RegistryAccess::OpenedKey;
namespace Store = RegistryStore;

std::uint64_t PrivilegeLuid(const wchar_t* name) {
  std::uint64_t luid = 0;
  LookupPrivilegeValue(name, luid);
  return luid;
}

// A new owner must be the token's user or one of its groups, unless the
// token may restore files and keys.
bool MayOwn(const AccessToken& token, const Sid& owner) {
  // Looked up on the first call and kept for the life of the process.
  static const std::uint64_t kRestore = PrivilegeLuid(L"SeRestorePrivilege");
  return token.IsMember(owner) || token.IsPrivilegeEnabled(kRestore);
}

// What a token gives objects whose parent passes nothing on.
std::vector<Ace> DefaultDacl(const AccessToken& token) {
  // The zero flags make these entries non-inheritable. A key later created below one that has only
  // these entries inherits nothing from it and gets its own default list in turn.
  std::vector<Ace> dacl{{Win32::ACCESS_ALLOWED_ACE_TYPE, 0, Win32::KEY_ALL_ACCESS, token.User()},
                        {Win32::ACCESS_ALLOWED_ACE_TYPE, 0, Win32::KEY_ALL_ACCESS,
                         CreateWellKnownSid(WellKnownSid::LocalSystem)}};
  const Sid admins = CreateWellKnownSid(WellKnownSid::BuiltinAdministrators);
  // Administrators are added only when the creating token belongs to that group, so a key made by
  // an ordinary user does not list them.
  if (token.IsMember(admins)) dacl.push_back({Win32::ACCESS_ALLOWED_ACE_TYPE, 0, Win32::KEY_ALL_ACCESS, admins});
  return dacl;
}

// Gives the rights a handle gets to a key it has just created. They come from the request alone
// and are not checked against the new key's list, so a creator can use its handle even if that
// list would refuse it later.
std::uint32_t AccessOnCreate(REGSAM desired) {
  std::uint32_t mask = MapGenericMask(desired & ~Win32::KEY_WOW64_RES, Store::KeyMapping());
  // A request for the maximum becomes full access: MAXIMUM_ALLOWED together with KEY_QUERY_VALUE
  // yields KEY_ALL_ACCESS, with the MAXIMUM_ALLOWED bit itself removed.
  if (mask & Win32::MAXIMUM_ALLOWED) mask = (mask & ~Win32::MAXIMUM_ALLOWED) | Win32::KEY_ALL_ACCESS;
  return mask;
}

// Creates path[first..] below the existing key parent.
std::int64_t CreateLevels(MachineDb& db, const Store::PathView& path, std::size_t first,
                          Store::KeyRow parent, const AccessToken& token,
                          const SecurityDescriptor* explicitSd, const wchar_t* className) {
  std::int64_t id = parent.id;
  // With five components and first = 3, this creates path[3] and then path[4]. Only path[4] is
  // last and takes the caller's descriptor and class; path[3] gets the token's default owner and
  // an empty class.
  for (std::size_t i = first; i < path.size(); ++i) {
    const bool last = i + 1 == path.size();
    SecurityDescriptor sd;
    sd.owner = last && explicitSd != nullptr && explicitSd->owner ? *explicitSd->owner
                                                                   : token.DefaultOwner();
    const std::vector<Ace> explicitAces =
        last && explicitSd != nullptr && explicitSd->dacl ? *explicitSd->dacl : std::vector<Ace>{};
    // A parent without a list is treated like one with an empty list: it has nothing to pass on.
    sd.dacl = InheritDacl(parent.security->dacl ? *parent.security->dacl : std::vector<Ace>{},
                          explicitAces, *sd.owner, Store::KeyMapping());
    // An empty list is replaced only if the caller did not supply one. A list given explicitly for
    // the last level is kept even when it comes out empty, because the caller may want a key that
    // grants nothing.
    if (sd.dacl->empty() && !(last && explicitSd != nullptr && explicitSd->dacl))
      sd.dacl = DefaultDacl(token);
    const Store::PathView prefix(path.begin(), path.begin() + static_cast<long>(i) + 1);
    id = Store::CreateKey(db, parent.id, path[i], Store::FoldedPath(prefix), sd,
                          last && className != nullptr ? className : L"");
    // The new level becomes the parent of the next, carrying the descriptor just stored so that
    // inheritance goes on without reading the row back. The move has to come after CreateKey,
    // which still needs sd.
    parent = Store::KeyRow{id, parent.id, std::make_shared<const SecurityDescriptor>(std::move(sd)), L"", 0};
  }
  return id;
}

// Recurses through RegDeleteTree, which empties each child before deleting it. The first error
// ends the walk, and subtrees deleted before it stay deleted.
LSTATUS DeleteSubtrees(HKEY key) {
  wchar_t name[Win32::kMaxKeyNameLength + 1];
  while (true) {
    // Reset on each pass, because the enumeration replaces the buffer size with the length of the
    // name it found.
    std::uint32_t length = static_cast<std::uint32_t>(std::size(name));
    // The index stays 0 because each pass deletes the key it found and the next one moves into its
    // place. Counting up would skip every second key.
    const LSTATUS rc = RegEnumKeyEx(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (rc == Win32::ERROR_NO_MORE_ITEMS) return Win32::ERROR_SUCCESS;
    if (rc != Win32::ERROR_SUCCESS) return rc;
    if (const LSTATUS del = RegDeleteTree(key, name); del != Win32::ERROR_SUCCESS) return del;
  }
}

LSTATUS DeleteValues(HKEY key) {
  wchar_t name[Win32::kMaxValueNameLength + 1];
  while (true) {
    std::uint32_t length = static_cast<std::uint32_t>(std::size(name));
    // Index 0 again, for the same reason as in DeleteSubtrees: the list shrinks by one on every
    // pass.
    const LSTATUS rc = RegEnumValue(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (rc == Win32::ERROR_NO_MORE_ITEMS) return Win32::ERROR_SUCCESS;
    if (rc != Win32::ERROR_SUCCESS) return rc;
    if (const LSTATUS del = RegDeleteValue(key, name); del != Win32::ERROR_SUCCESS) return del;
  }
}

}  // namespace

LSTATUS RegOpenKeyEx(HKEY key, const wchar_t* subKey, std::uint32_t /*options*/, REGSAM desired,
                     HKEY* result) {
  if (result == nullptr) return Win32::ERROR_INVALID_PARAMETER;
  *result = nullptr;
  return RegistryAccess::Guard([&](MachineDb& db) -> LSTATUS {
    OpenedKey base;
    if (const LSTATUS rc = RegistryAccess::Resolve(db, key, base, true); rc != Win32::ERROR_SUCCESS) return rc;
    OpenedKey opened;
    // The path is asked for because the handle keeps it: later calls on the handle build their
    // subkey paths from base.path.
    if (const LSTATUS rc = RegistryAccess::OpenSubkey(db, base, subKey, desired, opened, true);
        rc != Win32::ERROR_SUCCESS)
      return rc;
    *result = RegistryAccess::AddHandle(std::move(opened));
    return Win32::ERROR_SUCCESS;
  });
}

LSTATUS RegCreateKeyEx(HKEY key, const wchar_t* subKey, std::uint32_t /*reserved*/,
                       const wchar_t* className, std::uint32_t /*options*/, REGSAM desired,
                       const SECURITY_ATTRIBUTES* security, HKEY* result,
                       std::uint32_t* disposition) {
  // Unlike RegOpenKeyEx, a null subKey is refused here before anything is looked up.
  if (result == nullptr || subKey == nullptr) return Win32::ERROR_INVALID_PARAMETER;
  *result = nullptr;
  return RegistryAccess::Guard([&](MachineDb& db) -> LSTATUS {
    OpenedKey base;
    if (const LSTATUS rc = RegistryAccess::Resolve(db, key, base); rc != Win32::ERROR_SUCCESS) return rc;
    Store::PathView path;
    std::size_t added = 0;
    if (const LSTATUS rc = RegistryAccess::SubkeyPath(db, *base.path, subKey, desired, path, added);
        rc != Win32::ERROR_SUCCESS)
      return rc;
    const TokenRef token = GetEffectiveToken();
    if (token == nullptr) return Win32::ERROR_REGISTRY_IO_FAILED;
    const SecurityDescriptor* explicitSd = security != nullptr ? security->securityDescriptor : nullptr;
    // Tested before the path is looked up, so an owner the token may not assign fails the call
    // even if the key exists and the descriptor would go unused.
    if (explicitSd != nullptr && explicitSd->owner && !MayOwn(*token, *explicitSd->owner))
      return Win32::ERROR_INVALID_OWNER;

    MachineTransaction transaction(db);
    // Without this test a handle to a deleted key could bring that key back, since the search
    // below goes by path and would settle on a surviving ancestor.
    if (!Store::KeyExists(db, base.id)) return Win32::ERROR_KEY_DELETED;
    OpenedKey opened{0, RegistryAccess::FoldPath(path), 0};
    std::uint32_t created = Win32::REG_OPENED_EXISTING_KEY;
    // An existing key is only opened: its rights are checked against the stored list, and the
    // descriptor and class passed in are ignored.
    if (const auto row = Store::FindKey(db, path)) {
      if (const LSTATUS rc = AccessCheck(*row->security, *token, desired & ~Win32::KEY_WOW64_RES,
                                         Store::KeyMapping(), opened.granted);
          rc != Win32::ERROR_SUCCESS)
        return rc;
      opened.id = row->id;
    } else {
      // The deepest existing level; the hive always exists.
      std::size_t depth = path.size() - 1;
      std::optional<Store::KeyRow> parent;
      // For four components of which two exist, depth 3 misses and depth 2 hits. The loop leaves
      // depth at 2, the index of the first component CreateLevels must create.
      for (; depth > 0; --depth) {
        const Store::PathView prefix(path.begin(), path.begin() + static_cast<long>(depth));
        if ((parent = Store::FindKey(db, prefix))) break;
      }
      if (!parent) return Win32::ERROR_FILE_NOT_FOUND;
      std::uint32_t parentAccess = 0;
      // If the new key goes directly below the handle's key, the rights granted to the handle
      // decide. For any other parent the token is checked against that parent's list.
      if (parent->id == base.id) {
        parentAccess = base.granted;
      } else if (AccessCheck(*parent->security, *token, Win32::KEY_CREATE_SUB_KEY, Store::KeyMapping(),
                             parentAccess) != Win32::ERROR_SUCCESS) {
        parentAccess = 0;
      }
      if ((parentAccess & Win32::KEY_CREATE_SUB_KEY) == 0) return Win32::ERROR_ACCESS_DENIED;
      opened.id = CreateLevels(db, path, depth, *parent, *token, explicitSd, className);
      opened.granted = AccessOnCreate(desired);
      created = Win32::REG_CREATED_NEW_KEY;
    }
    // Commit comes before the handle is added, so a handle is handed out only for a key that is
    // really stored. The error returns above all happen before the first write.
    transaction.Commit();
    if (disposition != nullptr) *disposition = created;
    *result = RegistryAccess::AddHandle(std::move(opened));
    return Win32::ERROR_SUCCESS;
  });
}

LSTATUS RegCloseKey(HKEY key) {
  const auto value = reinterpret_cast<std::uintptr_t>(key);
  // Handle values in this range, both ends included, have no entry to remove, so closing them
  // succeeds and does nothing.
  if (value >= 0x80000000u && value <= 0x80000003u) return Win32::ERROR_SUCCESS;
  return RegistryAccess::RemoveHandle(key) ? Win32::ERROR_SUCCESS : Win32::ERROR_INVALID_HANDLE;
}

LSTATUS RegDeleteKeyEx(HKEY key, const wchar_t* subKey, REGSAM desired, std::uint32_t /*reserved*/) {
  if (subKey == nullptr) return Win32::ERROR_INVALID_PARAMETER;
  return RegistryAccess::Guard([&](MachineDb& db) -> LSTATUS {
    OpenedKey base;
    if (const LSTATUS rc = RegistryAccess::Resolve(db, key, base); rc != Win32::ERROR_SUCCESS) return rc;
    Store::PathView path;
    std::size_t added = 0;
    if (const LSTATUS rc = RegistryAccess::SubkeyPath(db, *base.path, subKey, desired, path, added);
        rc != Win32::ERROR_SUCCESS)
      return rc;
    const TokenRef token = GetEffectiveToken();
    if (token == nullptr) return Win32::ERROR_REGISTRY_IO_FAILED;

    MachineTransaction transaction(db);
    const auto row = Store::FindKey(db, path);
    // With added at 0 the target is the handle's own key, so a missing row can mean it was deleted
    // after opening. A missing subkey is simply not found.
    if (!row)
      return added == 0 && !Store::KeyExists(db, base.id) ? Win32::ERROR_KEY_DELETED
                                                                   : Win32::ERROR_FILE_NOT_FOUND;
    // Hives (the roots and their first level, such as SOFTWARE) stay.
    if (path.size() <= 2) return Win32::ERROR_ACCESS_DENIED;
    std::uint32_t granted = 0;
    // Deleting the handle's own key relies on the rights the handle holds; a key named by subKey
    // is checked for DELETE against its own list.
    if (added == 0) {
      granted = base.granted;
    } else if (AccessCheck(*row->security, *token, Win32::DELETE, Store::KeyMapping(), granted) !=
               Win32::ERROR_SUCCESS) {
      granted = 0;
    }
    // A key with subkeys is refused, since deleting it would leave their rows without a parent.
    // The test shares the transaction with the delete.
    if ((granted & Win32::DELETE) == 0 || Store::HasSubkeys(db, row->id))
      return Win32::ERROR_ACCESS_DENIED;
    Store::DeleteKey(db, row->id);
    transaction.Commit();
    return Win32::ERROR_SUCCESS;
  });
}

LSTATUS RegDeleteKey(HKEY key, const wchar_t* subKey) { return RegDeleteKeyEx(key, subKey, 0, 0); }

// With a subkey name, the whole subtree goes, including the named key. With a null or empty name
// the handle's key stays and only its subkeys and values are removed.
LSTATUS RegDeleteTree(HKEY key, const wchar_t* subKey) {
  const bool self = subKey == nullptr || *subKey == 0;
  HKEY target = key;
  if (!self) {
    const LSTATUS rc = RegOpenKeyEx(key, subKey, 0,
                                    Win32::KEY_ENUMERATE_SUB_KEYS | Win32::KEY_QUERY_VALUE |
                                        Win32::KEY_SET_VALUE | Win32::DELETE,
                                    &target);
    if (rc != Win32::ERROR_SUCCESS) return rc;
  }
  LSTATUS rc = DeleteSubtrees(target);
  // Values need a separate pass only if the key stays; otherwise they disappear with its row in
  // RegDeleteKey.
  if (rc == Win32::ERROR_SUCCESS && self) rc = DeleteValues(target);
  if (!self) {
    // Closed on failure as well, and before the delete, so no handle to the removed key is left
    // behind.
    RegCloseKey(target);
    if (rc == Win32::ERROR_SUCCESS) rc = RegDeleteKey(key, subKey);
  }
  return rc;
}

LSTATUS RegGetKeySecurity(HKEY key, std::uint32_t information, SecurityDescriptor& descriptor) {
  return RegistryAccess::Guard([&](MachineDb& db) -> LSTATUS {
    OpenedKey opened;
    if (const LSTATUS rc = RegistryAccess::Resolve(db, key, opened); rc != Win32::ERROR_SUCCESS)
      return rc;
    if ((opened.granted & Win32::READ_CONTROL) == 0) return Win32::ERROR_ACCESS_DENIED;
    const auto row = Store::FindKeyById(db, opened.id);
    if (!row) return Win32::ERROR_KEY_DELETED;
    // Cleared first, so parts that were not asked for come back unset instead of keeping the
    // caller's old contents.
    descriptor = SecurityDescriptor{};
    if (information & Win32::OWNER_SECURITY_INFORMATION) descriptor.owner = row->security->owner;
    if (information & Win32::DACL_SECURITY_INFORMATION) descriptor.dacl = row->security->dacl;
    return Win32::ERROR_SUCCESS;
  });
}

LSTATUS RegSetKeySecurity(HKEY key, std::uint32_t information, const SecurityDescriptor& descriptor) {
  return RegistryAccess::Guard([&](MachineDb& db) -> LSTATUS {
    OpenedKey opened;
    if (const LSTATUS rc = RegistryAccess::Resolve(db, key, opened); rc != Win32::ERROR_SUCCESS)
      return rc;
    const bool setOwner = (information & Win32::OWNER_SECURITY_INFORMATION) != 0;
    const bool setDacl = (information & Win32::DACL_SECURITY_INFORMATION) != 0;
    // Each part needs its own right: WRITE_OWNER for the owner, WRITE_DAC for the list. Asking for
    // both with only one right changes neither.
    if ((setOwner && (opened.granted & Win32::WRITE_OWNER) == 0) ||
        (setDacl && (opened.granted & Win32::WRITE_DAC) == 0))
      return Win32::ERROR_ACCESS_DENIED;
    if (setOwner) {
      if (!descriptor.owner) return Win32::ERROR_INVALID_PARAMETER;
      const TokenRef token = GetEffectiveToken();
      if (token == nullptr) return Win32::ERROR_REGISTRY_IO_FAILED;
      if (!MayOwn(*token, *descriptor.owner)) return Win32::ERROR_INVALID_OWNER;
    }
    MachineTransaction transaction(db);
    auto row = Store::FindKeyById(db, opened.id);
    if (!row) return Win32::ERROR_KEY_DELETED;
    SecurityDescriptor changed = *row->security;
    if (setOwner) changed.owner = descriptor.owner;
    // A descriptor without a list is accepted, unlike one without an owner, and removes the stored
    // list. Subkeys that already exist keep their lists, as only this row is written.
    if (setDacl) changed.dacl = descriptor.dacl;
    Store::SetSecurity(db, row->id, changed);
    transaction.Commit();
    return Win32::ERROR_SUCCESS;
  });
}

}  // namespace Platform

namespace Platform::RegistryAccess {

// Finds the key by its whole path in one query and checks the token against its list. The caller's
// opened is assigned only on success.
LSTATUS OpenSubkey(MachineDb& db, const OpenedKey& base, const wchar_t* subKey, REGSAM desired,
                   OpenedKey& opened, bool withPath) {
  // Kept between calls so that a look-up allocates nothing; it holds views
  // only until the next call overwrites it.
  thread_local RegistryStore::PathView path;
  std::size_t added = 0;
  if (const LSTATUS rc = SubkeyPath(db, *base.path, subKey, desired, path, added); rc != Win32::ERROR_SUCCESS)
    return rc;
  const auto key = RegistryStore::FindKeyAccess(db, path);
  // A deleted base is reported only when subKey adds nothing to its path and base.id is set; an id
  // of 0 skips the test and gives ERROR_FILE_NOT_FOUND.
  if (!key)
    return added == 0 && base.id != 0 && !RegistryStore::KeyExists(db, base.id)
               ? Win32::ERROR_KEY_DELETED
               : Win32::ERROR_FILE_NOT_FOUND;
  const AccessToken* token = EffectiveTokenOfThread();
  if (token == nullptr) return Win32::ERROR_REGISTRY_IO_FAILED;
  OpenedKey found{key->id, withPath ? FoldPath(path) : KeyPath(), 0};
  // key->security points into this thread's descriptor cache, so it has to be used before another
  // look-up on the thread replaces it.
  if (const LSTATUS rc = CheckKeyAccess(*key->security, *token, desired & ~Win32::KEY_WOW64_RES, found.granted);
      rc != Win32::ERROR_SUCCESS)
    return rc;
  opened = std::move(found);
  return Win32::ERROR_SUCCESS;
}

}  // namespace Platform::RegistryAccess
