/*
 * Lists the instance names of one registry view at a time and follows each through up to three
 * further keys to tell a failover-cluster instance from a standalone one. An absent key or value
 * is an ordinary answer, while a failed read is wrapped twice: first with the key path, then as
 * the general detection error. The first clustered instance ends the whole search.
 */
#include "discovery/mssql/detect_instances.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/error/error.h"
#include "core/registry/registry_errors.h"
#include "core/registry/registry_functions.h"
#include "core/registry/win_reg_key.h"

namespace MSSQLServerDetection {
namespace {

const std::wstring kBasePath = L"Software\\Microsoft\\Microsoft SQL Server\\";
constexpr int kView32 = 3;
constexpr int kView64 = 2;
constexpr std::uint32_t kKeyNotFound = Common::kRegistrySubkeyNotFound;
constexpr std::uint32_t kValueNotFound = Common::kRegistryValueNotFound;

[[noreturn]] void ThrowRegistryError(const std::wstring& keyPath, const Common::Error& cause) {
  const std::wstring text = L"Failed to read or write the registry value. Key path: " + keyPath;
  Common::Error error(COMMON_ERROR_LOCATION, kRegistryAccessFailed, text.c_str());
  if (!cause.IsEmpty()) error.SetCause(cause);
  throw error;
}

// One registry view of HKEY_LOCAL_MACHINE; a missing key or value is no failure.
class ViewRegistry {
 public:
  explicit ViewRegistry(int view) : view_(view) {}

  // The value, or none when its key or the value is absent.
  template <class T>
  std::optional<T> Read(const std::wstring& key, const std::wstring& name) const {
    std::unique_ptr<Common::WinRegKey> handle;
    if (Common::Error e = Common::OpenRegKey(handle, Platform::HKEY_LOCAL_MACHINE, key.c_str(), true, view_);
        !e.IsEmpty()) {
      // Only this code, and the missing-value code below, mean absence. Any other failure must
      // raise, or an instance that could not be read would pass for one that is not clustered.
      if (e.GetCode() == kKeyNotFound) return std::nullopt;
      ThrowRegistryError(key, e);
    }
    T value{};
    if (Common::Error e = Common::RegistryReadValue(*handle, name, value); !e.IsEmpty()) {
      if (e.GetCode() == kValueNotFound) return std::nullopt;
      ThrowRegistryError(key + L"\\" + name, e);
    }
    return value;
  }

 private:
  int view_;
};

[[noreturn]] void ThrowUnreadable(const Common::Error& cause) {
  Common::Error error(COMMON_ERROR_LOCATION, kInstancesUnreadable,
                      L"Failed to get stored information about Microsoft SQL instances installed on the local machine.");
  error.SetCause(cause);
  throw error;
}

std::vector<std::wstring> ListInstances(const ViewRegistry& registry) {
  try {
    // Without the key or the value the list is empty, so a view with no instances adds nothing to
    // the result.
    return registry.Read<std::vector<std::wstring>>(kBasePath, L"InstalledInstances").value_or(std::vector<std::wstring>{});
  } catch (const Common::Error& e) {
    ThrowUnreadable(e);
  }
}

// Maps the name to an id, then looks under that id: if name A maps to B, the keys read are
// B\ClusterState and B\Cluster. Each step needs the one before it, and the first missing, empty or
// zero answer settles on false.
bool IsClustered(const ViewRegistry& registry, const std::wstring& name) {
  try {
    const auto id = registry.Read<std::wstring>(kBasePath + L"Instance Names\\SQL", name);
    if (!id || id->empty()) return false;
    const auto state = registry.Read<std::uint32_t>(kBasePath + *id + L"\\ClusterState", L"SQL_Engine_Core_Inst");
    if (!state || *state == 0) return false;
    const auto cluster = registry.Read<std::wstring>(kBasePath + *id + L"\\Cluster", L"ClusterName");
    return cluster && !cluster->empty();
  } catch (const Common::Error& e) {
    ThrowUnreadable(e);
  }
}

}  // namespace

int DetectInstances() {
  bool found = false;
  // The 32-bit view first; the 64-bit one is read only when it has no clustered instance.
  for (const int view : {kView32, kView64}) {
    const ViewRegistry registry(view);
    for (const std::wstring& name : ListInstances(registry)) {
      if (name.empty()) continue;
      // Set before the cluster check and kept across both views, so a plain instance in the first
      // view still yields Standalone when the second lists none.
      found = true;
      if (IsClustered(registry, name)) return Clustered;
    }
  }
  return found ? Standalone : NotFound;
}

}  // namespace MSSQLServerDetection
