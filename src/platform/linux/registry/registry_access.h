#pragma once
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/linux/machine/machine_db.h"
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

// The subkey below key (null or empty: key itself) in the view that desired
// selects, checked for the access desired asks; as RegOpenKeyEx answers,
// without making a handle. The path is filled only withPath (a handle needs
// it, a single read does not).
LSTATUS OpenSubkey(MachineDb& db, HKEY key, const wchar_t* subKey, REGSAM desired, OpenedKey& opened,
                   bool withPath);

HKEY AddHandle(OpenedKey opened);
bool RemoveHandle(HKEY key);

// Splits a subkey path into components ("A\B\", a trailing "\" is dropped).
// ERROR_BAD_PATHNAME for a leading "\" or an empty component,
// ERROR_INVALID_PARAMETER for a component longer than 255 characters.
LSTATUS SplitSubKey(const wchar_t* subKey, std::vector<std::wstring>& components);

// The components folded, for OpenedKey::path.
KeyPath FoldPath(std::vector<std::wstring> path);

// Appends components to base and applies the view that desired selects
// (KEY_WOW64_32KEY on a 64-bit machine inserts WOW6432Node after
// HKEY_LOCAL_MACHINE\SOFTWARE).
std::vector<std::wstring> JoinPath(MachineDb& db, const std::vector<std::wstring>& base,
                                   const std::vector<std::wstring>& components, REGSAM desired);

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
