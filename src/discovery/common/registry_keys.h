#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "discovery/common/data_enumerator.h"
#include "platform/registry/registry.h"

// Subkeys of a registry key as an enumerator, the test whether a key
// exists, and the holders that turn a root type into the predefined key.
namespace DedIzeriz {

inline constexpr std::uint32_t kUnknownRegistryRoot = 0x15D03EA;

// 0 HKEY_LOCAL_MACHINE, 1 HKEY_CLASSES_ROOT, 2 HKEY_CURRENT_USER, 3 HKEY_USERS.
class RegistryRootHolder {
 public:
  virtual ~RegistryRootHolder() = default;
  virtual Platform::HKEY GetRoot() const = 0;
};

class RegistryRootHolderFactory {
 public:
  virtual ~RegistryRootHolderFactory() = default;
  // Raises 0x15D03EA for a type outside 0 to 3.
  virtual std::shared_ptr<RegistryRootHolder> Create(std::int32_t rootType) const = 0;
};

std::shared_ptr<RegistryRootHolderFactory> CreateLocalRegistryRootHolderFactory();

namespace Registry {
// The subkey names, without their parent's path. The opening error is raised
// as it came (0xBE0081 for a missing key).
std::unique_ptr<DataEnumerator<std::wstring>> EnumerateSubkeys(const std::wstring& path, Platform::HKEY root);
// False for a missing key; other failures are raised.
bool KeyExists(const std::wstring& path, Platform::HKEY root);
}  // namespace Registry

}  // namespace DedIzeriz
