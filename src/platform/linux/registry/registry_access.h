#pragma once
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/linux/database/machine_db.h"
#include "platform/linux/registry/registry_store.h"
#include "platform/registry/registry.h"

// Shared by the Reg* functions: the handle table, resolution of root and
// opened keys, subkey paths and the 32-bit view.
namespace Platform::RegistryAccess {

using KeyPath = std::shared_ptr<const std::vector<std::wstring>>;

struct OpenedKey {
  std::int64_t id = 0;
  // Folded components of the full path, hive first.
  KeyPath path;
  std::uint32_t granted = 0;
};

// The key behind a root or opened handle. A root key is granted what the
// effective token may do on it; with pathOnly, only its path is filled (id
// and granted stay 0), which saves reading it.
LSTATUS Resolve(MachineDb& db, HKEY key, OpenedKey& opened, bool pathOnly = false);

// The subkey below base (null or empty: base itself) in the view that
// desired selects, checked for the access desired asks; as RegOpenKeyEx
// answers, without making a handle. base is a handle's key as Resolve gives
// it with pathOnly. The path is filled only withPath (a handle needs it, a
// single read does not).
LSTATUS OpenSubkey(MachineDb& db, const OpenedKey& base, const wchar_t* subKey, REGSAM desired,
                   OpenedKey& opened, bool withPath);

HKEY AddHandle(OpenedKey opened);
bool RemoveHandle(HKEY key);

// The full path of subKey below base, as views into base and subKey:
// subKey's components ("A\\B\\", a trailing "\\" is dropped; null or empty adds
// none) and the view that desired selects (KEY_WOW64_32KEY on a 64-bit
// machine inserts WOW6432Node after HKEY_LOCAL_MACHINE\\SOFTWARE). added is
// how many components subKey gave. ERROR_BAD_PATHNAME for a leading "\\" or
// an empty component, ERROR_INVALID_PARAMETER for a component longer than
// 255 characters.
LSTATUS SubkeyPath(MachineDb& db, const std::vector<std::wstring>& base, const wchar_t* subKey, REGSAM desired,
                   RegistryStore::PathView& path, std::size_t& added);

// The components folded, for OpenedKey::path.
KeyPath FoldPath(const RegistryStore::PathView& path);

// Runs a registry call, turning failures of the database into
// ERROR_REGISTRY_IO_FAILED and exhaustion into ERROR_OUTOFMEMORY.
template <class F>
LSTATUS Guard(F&& call) noexcept {
  try {
    return call(MachineDb::ForThread());
  } catch (const MachineDbError&) {
    return Win32::ERROR_REGISTRY_IO_FAILED;
  } catch (const std::bad_alloc&) {
    return Win32::ERROR_OUTOFMEMORY;
  } catch (const std::exception&) {
    return Win32::ERROR_REGISTRY_IO_FAILED;
  }
}

}  // namespace Platform::RegistryAccess
