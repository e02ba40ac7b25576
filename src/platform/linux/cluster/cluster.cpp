/*
 * Answers the cluster calls (open, query, enumerate, close) from a description kept in the
 * registry. A caller starts with OpenCluster, which wants the cluster service running, and passes
 * that handle on to open groups, nodes, resources and network interfaces. Those handles carry the
 * registry path of their object, so a later query reads the current values and does not need the
 * cluster handle any more. Enumerations instead copy their names when opened and do not go back to
 * the registry. Opens report failure as null plus the last error, the two state queries as an
 * unknown state plus the last error.
 */
#include "platform/cluster/cluster.h"

#include <cwctype>

#include "platform/system/last_error.h"
#include "platform/linux/cluster/cluster_description.h"
#include "platform/linux/cluster/cluster_handles.h"
#include "platform/registry/registry_data.h"
#include "platform/services/service_manager.h"
#include "platform/machine/system_info.h"

namespace Platform {
namespace {

using Kind = ClusterHandleTag::Kind;
namespace Description = ClusterDescription;

constexpr std::uint32_t kScManagerConnect = 0x0001;
constexpr std::uint32_t kServiceQueryStatus = 0x0004;
// A stored State with all bits set is reported as an unknown state, with RPC_S_SERVER_UNAVAILABLE
// as the last error.
constexpr std::uint32_t kUnknownState = 0xFFFFFFFF;

// Compares character by character after upper-casing, so "node1" equals "NODE1". Lengths must
// match first, which also keeps the index inside both strings.
bool SameName(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::towupper(static_cast<wint_t>(a[i])) != std::towupper(static_cast<wint_t>(b[i]))) return false;
  }
  return true;
}

// Lets a failing open set the last error and return its null handle in one statement.
ClusterHandleTag* Fail(std::uint32_t code) {
  SetLastError(code);
  return nullptr;
}

// 0 while the cluster service runs.
std::uint32_t ClusterServiceStatus() {
  const SC_HANDLE manager = OpenSCManager(nullptr, nullptr, kScManagerConnect);
  if (manager == nullptr) return GetLastError();
  const SC_HANDLE service = OpenService(manager, L"ClusSvc", kServiceQueryStatus);
  std::uint32_t status = 0;
  if (service == nullptr) {
    // The error is saved before the handles are closed below, since those calls may change the
    // last error.
    status = GetLastError();
  } else {
    SERVICE_STATUS state{};
    if (!QueryServiceStatus(service, state)) status = GetLastError();
    else if (state.dwCurrentState != Win32::SERVICE_RUNNING) status = Win32::EPT_S_NOT_REGISTERED;
    CloseServiceHandle(service);
  }
  CloseServiceHandle(manager);
  return status;
}

// The name is tried as a local alias, then as the cluster's own name, then as one of its nodes. A
// ClusterName that cannot be read is no failure here; the node lookup still decides. Any error
// from that lookup counts as "not this cluster".
bool NamesThisCluster(const std::wstring& name) {
  if (name.empty() || name == L"." || SameName(name, L"localhost")) return true;
  std::wstring clusterName;
  if (Description::ReadText(Description::kRoot, L"ClusterName", clusterName) == 0 && SameName(name, clusterName))
    return true;
  return Description::KeyExists(Description::kRoot + L"\\Nodes\\" + name) == 0;
}

// The handle takes over the list, so indexes stay stable for ClusterEnum even if the registry
// changes meanwhile. It has no key, because nothing is read through it later.
HCLUSENUM OpenEnumeration(std::vector<std::wstring> names) {
  return new ClusterHandleTag{Kind::Enumeration, L"", std::move(names)};
}

// A child object of the cluster by name, under the folder of its kind.
ClusterHandleTag* OpenChild(HCLUSTER cluster, const wchar_t* name, const wchar_t* folder, Kind kind,
                            std::uint32_t notFound) {
  if (ClusterHandles::Check(cluster, Kind::Cluster) == nullptr) return nullptr;
  // An empty name would build the path of the folder itself with a trailing backslash, not that of
  // a child.
  if (name == nullptr || *name == L'\0') return Fail(notFound);
  // With folder "Groups" and name "SQL" the key is SYSTEM\Cluster\Groups\SQL.
  const std::wstring key = Description::kRoot + L"\\" + folder + L"\\" + name;
  const std::uint32_t status = Description::KeyExists(key);
  // Only a missing key becomes the caller's own "not found" code; other registry errors pass
  // through unchanged.
  if (status == Win32::ERROR_FILE_NOT_FOUND) return Fail(notFound);
  if (status != 0) return Fail(status);
  return new ClusterHandleTag{kind, key, {}};
}

// The key of a child found in any of the parents' folders (resources live
// in groups, interfaces in nodes).
std::uint32_t FindNested(const wchar_t* parents, const wchar_t* folder, const std::wstring& name, std::wstring& key) {
  std::vector<std::wstring> owners;
  if (const auto status = Description::ListSubkeys(Description::kRoot + L"\\" + parents, owners); status != 0)
    return status;
  for (const std::wstring& owner : owners) {
    std::vector<std::wstring> children;
    const std::wstring base = Description::kRoot + L"\\" + parents + L"\\" + owner + L"\\" + folder;
    // A parent without this folder lists as empty and is passed over; a real registry error ends
    // the whole search.
    if (const auto status = Description::ListSubkeys(base, children); status != 0) return status;
    for (const std::wstring& child : children) {
      if (SameName(child, name)) {
        key = base + L"\\" + child;
        return 0;
      }
    }
  }
  return Win32::ERROR_FILE_NOT_FOUND;
}

ClusterHandleTag* OpenNested(HCLUSTER cluster, const wchar_t* name, const wchar_t* parents, const wchar_t* folder,
                             Kind kind, std::uint32_t notFound) {
  if (ClusterHandles::Check(cluster, Kind::Cluster) == nullptr) return nullptr;
  // Must come before FindNested, whose std::wstring parameter cannot be built from a null pointer.
  if (name == nullptr) return Fail(notFound);
  std::wstring key;
  const std::uint32_t status = FindNested(parents, folder, name, key);
  if (status == Win32::ERROR_FILE_NOT_FOUND) return Fail(notFound);
  if (status != 0) return Fail(status);
  return new ClusterHandleTag{kind, key, {}};
}

// Shared by the group and node enumerations. The asked kind must equal the wanted one exactly, so
// a combination of flags is refused. An object without the folder gives an empty enumeration, not
// a failure.
HCLUSENUM EnumerateSubkeys(ClusterHandleTag* owner, Kind kind, std::uint32_t wanted, std::uint32_t asked,
                           const wchar_t* folder) {
  if (ClusterHandles::Check(owner, kind) == nullptr) return nullptr;
  if (asked != wanted) return Fail(Win32::ERROR_INVALID_PARAMETER);
  std::vector<std::wstring> names;
  const std::wstring key = folder == nullptr ? owner->key : owner->key + L"\\" + folder;
  if (const auto status = Description::ListSubkeys(key, names); status != 0) return Fail(status);
  return OpenEnumeration(std::move(names));
}

// One entry of a property list: syntax, name length in characters with the NUL, name, value size
// in bytes, value. "Address" has 7 characters, so the count is 8 and PropertyReader takes 16 bytes
// of name. No padding is added between entries and the reader expects none, so both sides must
// change together.
std::string PropertyEntry(std::uint32_t syntax, const std::wstring& name, const std::string& value) {
  std::string entry = DwordRegData(syntax) + DwordRegData(static_cast<std::uint32_t>(name.size() + 1)) +
                      StringRegData(name) + DwordRegData(static_cast<std::uint32_t>(value.size()));
  return entry + value;
}

std::uint32_t LocalNodeName(std::wstring& name) {
  wchar_t buffer[256];
  // Goes in as the buffer's capacity and comes back as the length of the name.
  std::uint32_t size = 256;
  if (!GetComputerNameEx(ComputerNameFormat::PhysicalNetBIOS, buffer, &size)) return GetLastError();
  name.assign(buffer, size);
  return 0;
}

}  // namespace

// The checks run from the outside in: service, description, scripted failure, name. A stopped
// service and a missing description give the same code, EPT_S_NOT_REGISTERED.
HCLUSTER OpenCluster(const wchar_t* name) {
  if (const auto status = ClusterServiceStatus(); status != 0) return Fail(status);
  const std::uint32_t status = Description::KeyExists(Description::kRoot);
  if (status == Win32::ERROR_FILE_NOT_FOUND) return Fail(Win32::EPT_S_NOT_REGISTERED);
  if (status != 0) return Fail(status);
  std::uint32_t scripted = 0;
  // A nonzero FailOpen value is itself the error code of the open, so a description can make
  // OpenCluster fail in a chosen way. An absent or zero value changes nothing.
  if (Description::ReadNumber(Description::kRoot, L"FailOpen", scripted) == 0 && scripted != 0) return Fail(scripted);
  if (!NamesThisCluster(name == nullptr ? L"" : name)) return Fail(Win32::RPC_S_SERVER_UNAVAILABLE);
  return new ClusterHandleTag{Kind::Cluster, Description::kRoot, {}};
}

// Groups, nodes and other objects opened through this handle stay usable, since each holds its own
// key.
bool CloseCluster(HCLUSTER cluster) { return ClusterHandles::Close(cluster, Kind::Cluster); }

// Called with a null name buffer it answers ERROR_MORE_DATA and stores the length without the NUL,
// so the caller must allocate one character more.
std::uint32_t GetClusterInformation(HCLUSTER cluster, wchar_t* name, std::uint32_t* nameLength) {
  if (ClusterHandles::Check(cluster, Kind::Cluster) == nullptr) return Win32::ERROR_INVALID_HANDLE;
  std::wstring text;
  if (const auto status = Description::ReadText(cluster->key, L"ClusterName", text); status != 0) return status;
  return ClusterHandles::FillText(text, name, nameLength);
}

HGROUP OpenClusterGroup(HCLUSTER cluster, const wchar_t* name) {
  return OpenChild(cluster, name, L"Groups", Kind::Group, Win32::ERROR_GROUP_NOT_FOUND);
}

bool CloseClusterGroup(HGROUP group) { return ClusterHandles::Close(group, Kind::Group); }

// The state is returned only if the owner's name can be delivered too: a name buffer that is too
// small gives the unknown state with ERROR_MORE_DATA as the last error.
ClusterGroupState GetClusterGroupState(HGROUP group, wchar_t* nodeName, std::uint32_t* nodeNameLength) {
  if (ClusterHandles::Check(group, Kind::Group) == nullptr) return ClusterGroupStateUnknown;
  // The default for a group without a State value: ReadNumber leaves the variable alone when it
  // fails. A State of another registry type counts as missing too.
  std::uint32_t state = ClusterGroupOnline;
  if (const auto status = Description::ReadNumber(group->key, L"State", state);
      status != 0 && status != Win32::ERROR_FILE_NOT_FOUND) {
    SetLastError(status);
    return ClusterGroupStateUnknown;
  }
  // Checked before the cast, so that no number beyond the known states reaches the caller as an
  // enum value.
  if (state == kUnknownState || state > ClusterGroupPending) {
    SetLastError(Win32::RPC_S_SERVER_UNAVAILABLE);
    return ClusterGroupStateUnknown;
  }
  // Stays empty when no OwnerNode is stored, and the caller then gets an empty name.
  std::wstring owner;
  if (const auto status = Description::ReadText(group->key, L"OwnerNode", owner);
      status != 0 && status != Win32::ERROR_FILE_NOT_FOUND) {
    SetLastError(status);
    return ClusterGroupStateUnknown;
  }
  if (const auto status = ClusterHandles::FillText(owner, nodeName, nodeNameLength); status != 0) {
    SetLastError(status);
    return ClusterGroupStateUnknown;
  }
  return static_cast<ClusterGroupState>(state);
}

HNODE OpenClusterNode(HCLUSTER cluster, const wchar_t* name) {
  return OpenChild(cluster, name, L"Nodes", Kind::Node, Win32::ERROR_CLUSTER_NODE_NOT_FOUND);
}

bool CloseClusterNode(HNODE node) { return ClusterHandles::Close(node, Kind::Node); }

ClusterNodeState GetClusterNodeState(HNODE node) {
  if (ClusterHandles::Check(node, Kind::Node) == nullptr) return ClusterNodeStateUnknown;
  // A node without a State value counts as up, in the same way as a group counts as online.
  std::uint32_t state = ClusterNodeUp;
  if (const auto status = Description::ReadNumber(node->key, L"State", state);
      status != 0 && status != Win32::ERROR_FILE_NOT_FOUND) {
    SetLastError(status);
    return ClusterNodeStateUnknown;
  }
  if (state == kUnknownState || state > ClusterNodeJoining) {
    SetLastError(Win32::RPC_S_SERVER_UNAVAILABLE);
    return ClusterNodeStateUnknown;
  }
  return static_cast<ClusterNodeState>(state);
}

// A null node means the machine this runs on, looked up among the nodes by its computer name. Any
// failure of that lookup is reported as ERROR_CLUSTER_NODE_NOT_FOUND.
std::uint32_t GetClusterNodeId(HNODE node, wchar_t* id, std::uint32_t* idLength) {
  std::wstring key;
  if (node == nullptr) {
    std::wstring local;
    if (const auto status = LocalNodeName(local); status != 0) return status;
    key = Description::kRoot + L"\\Nodes\\" + local;
    if (Description::KeyExists(key) != 0) return Win32::ERROR_CLUSTER_NODE_NOT_FOUND;
  } else {
    if (ClusterHandles::Check(node, Kind::Node) == nullptr) return Win32::ERROR_INVALID_HANDLE;
    key = node->key;
  }
  std::wstring text;
  if (const auto status = Description::ReadText(key, L"Id", text); status != 0) return status;
  return ClusterHandles::FillText(text, id, idLength);
}

// The caller names no group, so all groups are searched and the first resource of that name is
// taken.
HRESOURCE OpenClusterResource(HCLUSTER cluster, const wchar_t* name) {
  return OpenNested(cluster, name, L"Groups", L"Resources", Kind::Resource, Win32::ERROR_RESOURCE_NOT_FOUND);
}

bool CloseClusterResource(HRESOURCE resource) { return ClusterHandles::Close(resource, Kind::Resource); }

std::uint32_t ClusterResourceControl(HRESOURCE resource, std::uint32_t code, std::uint8_t* out,
                                     std::uint32_t outSize, std::uint32_t* bytesReturned) {
  if (ClusterHandles::Check(resource, Kind::Resource) == nullptr) return Win32::ERROR_INVALID_HANDLE;
  // The control code picks the registry value to read; a code without one is answered with
  // ERROR_INVALID_FUNCTION before anything is read.
  const wchar_t* property = code == CLUSCTL_RESOURCE_GET_RESOURCE_TYPE   ? L"Type"
                            : code == CLUSCTL_RESOURCE_GET_NETWORK_NAME ? L"NetworkName"
                                                                        : nullptr;
  if (property == nullptr) return Win32::ERROR_INVALID_FUNCTION;
  std::wstring text;
  if (const auto status = Description::ReadText(resource->key, property, text); status != 0) return status;
  // The text goes out as registry string data, and the sizes here count bytes, not characters.
  return ClusterHandles::FillBytes(StringRegData(text), out, outSize, bytesReturned);
}

HNETINTERFACE OpenClusterNetInterface(HCLUSTER cluster, const wchar_t* name) {
  return OpenNested(cluster, name, L"Nodes", L"Interfaces", Kind::NetInterface,
                    Win32::ERROR_CLUSTER_NETINTERFACE_NOT_FOUND);
}

bool CloseClusterNetInterface(HNETINTERFACE netInterface) {
  return ClusterHandles::Close(netInterface, Kind::NetInterface);
}

std::uint32_t ClusterNetInterfaceControl(HNETINTERFACE netInterface, std::uint32_t code, std::uint8_t* out,
                                         std::uint32_t outSize, std::uint32_t* bytesReturned) {
  if (ClusterHandles::Check(netInterface, Kind::NetInterface) == nullptr) return Win32::ERROR_INVALID_HANDLE;
  if (code != CLUSCTL_NETINTERFACE_GET_RO_COMMON_PROPERTIES) return Win32::ERROR_INVALID_FUNCTION;
  std::string list;
  std::vector<std::wstring> addresses;
  // Both properties are optional: a value that cannot be read is left out of the list and the call
  // still succeeds. The syntax numbers 2 and 1 match kSyntaxTexts and kSyntaxText of the property
  // search.
  if (Description::ReadTexts(netInterface->key, L"IPv4Addresses", addresses) == 0)
    list += PropertyEntry(2, L"IPv4Addresses", MultiStringRegData(addresses));
  std::wstring address;
  if (Description::ReadText(netInterface->key, L"Address", address) == 0)
    list += PropertyEntry(1, L"Address", StringRegData(address));
  // A syntax of zero ends the list. Without it a search for an absent name would run out of bytes
  // and report invalid data instead of "not found".
  list += DwordRegData(0);
  return ClusterHandles::FillBytes(list, out, outSize, bytesReturned);
}

HCLUSENUM ClusterOpenEnum(HCLUSTER cluster, std::uint32_t kind) {
  if (ClusterHandles::Check(cluster, Kind::Cluster) == nullptr) return nullptr;
  if (kind != CLUSTER_ENUM_GROUP) return Fail(Win32::ERROR_INVALID_PARAMETER);
  std::vector<std::wstring> names;
  if (const auto status = Description::ListSubkeys(cluster->key + L"\\Groups", names); status != 0)
    return Fail(status);
  return OpenEnumeration(std::move(names));
}

HCLUSENUM ClusterGroupOpenEnum(HGROUP group, std::uint32_t kind) {
  return EnumerateSubkeys(group, Kind::Group, CLUSTER_GROUP_ENUM_CONTAINS, kind, L"Resources");
}

HCLUSENUM ClusterNodeOpenEnum(HNODE node, std::uint32_t kind) {
  return EnumerateSubkeys(node, Kind::Node, CLUSTER_NODE_ENUM_NETINTERFACES, kind, L"Interfaces");
}

HCLUSENUM ClusterResourceOpenEnum(HRESOURCE resource, std::uint32_t kind) {
  if (ClusterHandles::Check(resource, Kind::Resource) == nullptr) return nullptr;
  if (kind != CLUSTER_RESOURCE_ENUM_NODES) return Fail(Win32::ERROR_INVALID_PARAMETER);
  // The possible owners are one multi-string value of the resource, not subkeys, so
  // EnumerateSubkeys does not fit. A missing value gives an empty enumeration.
  std::vector<std::wstring> owners;
  if (const auto status = Description::ReadTexts(resource->key, L"PossibleOwners", owners);
      status != 0 && status != Win32::ERROR_FILE_NOT_FOUND) {
    return Fail(status);
  }
  return OpenEnumeration(std::move(owners));
}

// Zero means an empty enumeration or a wrong handle; in the second case the last error is
// ERROR_INVALID_HANDLE.
std::uint32_t ClusterGetEnumCount(HCLUSENUM enumeration) {
  if (ClusterHandles::Check(enumeration, Kind::Enumeration) == nullptr) return 0;
  return static_cast<std::uint32_t>(enumeration->names.size());
}

std::uint32_t ClusterEnum(HCLUSENUM enumeration, std::uint32_t index, std::uint32_t* kind, wchar_t* name,
                          std::uint32_t* nameLength) {
  if (ClusterHandles::Check(enumeration, Kind::Enumeration) == nullptr) return Win32::ERROR_INVALID_HANDLE;
  // Callers count up from 0 until this code: with three names, indexes 0 to 2 answer and 3 ends
  // the loop. No position is kept, so an index can be asked again with a larger buffer.
  if (index >= enumeration->names.size()) return Win32::ERROR_NO_MORE_ITEMS;
  if (kind != nullptr) *kind = 0;
  return ClusterHandles::FillText(enumeration->names[index], name, nameLength);
}

bool ClusterCloseEnum(HCLUSENUM enumeration) { return ClusterHandles::Close(enumeration, Kind::Enumeration); }

}  // namespace Platform
