#pragma once
#include <cstdint>
#include <string>

#include "platform/security/accounts.h"

// Read access to a failover cluster, shaped like the Failover Cluster API
// (clusapi) and the two property-list lookups of resutils. The cluster is a
// description kept in the emulated machine's registry while the "ClusSvc"
// service runs:
//
//   HKLM\SYSTEM\Cluster               "ClusterName" (REG_SZ)
//   ...\Cluster\Nodes\<node>          "Id" (REG_SZ), "State" (REG_DWORD)
//   ...\Nodes\<node>\Interfaces\<if>   "IPv4Addresses" (REG_MULTI_SZ), "Address" (REG_SZ)
//   ...\Cluster\Groups\<group>        "OwnerNode" (REG_SZ), "State" (REG_DWORD, 0xFFFFFFFF unknown)
//   ...\Groups\<group>\Resources\<res> "Type", "NetworkName" (REG_SZ), "PossibleOwners" (REG_MULTI_SZ)
//
// The local node is the node named as the computer's NetBIOS name. A DWORD
// "FailOpen" under HKLM\SYSTEM\Cluster makes OpenCluster fail with that code (a
// security package error, say), the way a test scripts a broken cluster.
//
// Failures answer Windows codes: OpenCluster without the service 1060
// (ERROR_SERVICE_DOES_NOT_EXIST), with it stopped or without a description
// 1753 (EPT_S_NOT_REGISTERED), for another cluster's name 1722
// (RPC_S_SERVER_UNAVAILABLE), 5 when the description may not be read; a
// missing group, node, resource or interface 5013, 5042, 5007 or 5043
// (ERROR_GROUP_NOT_FOUND and so on); an index past the end 259. Calls that
// fill a buffer answer ERROR_MORE_DATA (234) with the size needed, without
// the terminating NUL for texts.
namespace Platform {

namespace Win32 {
inline constexpr std::uint32_t RPC_S_SEC_PKG_ERROR = 1749;
inline constexpr std::uint32_t EPT_S_NOT_REGISTERED = 1753;
inline constexpr std::uint32_t ERROR_RESOURCE_NOT_FOUND = 5007;
inline constexpr std::uint32_t ERROR_GROUP_NOT_FOUND = 5013;
inline constexpr std::uint32_t ERROR_CLUSTER_NODE_NOT_FOUND = 5042;
inline constexpr std::uint32_t ERROR_CLUSTER_NETINTERFACE_NOT_FOUND = 5043;
}  // namespace Win32

struct ClusterHandleTag;
using HCLUSTER = ClusterHandleTag*;
using HGROUP = ClusterHandleTag*;
using HNODE = ClusterHandleTag*;
using HRESOURCE = ClusterHandleTag*;
using HNETINTERFACE = ClusterHandleTag*;
using HCLUSENUM = ClusterHandleTag*;

inline constexpr std::uint32_t CLUSTER_ENUM_GROUP = 8;
inline constexpr std::uint32_t CLUSTER_GROUP_ENUM_CONTAINS = 1;
inline constexpr std::uint32_t CLUSTER_RESOURCE_ENUM_NODES = 4;
inline constexpr std::uint32_t CLUSTER_NODE_ENUM_NETINTERFACES = 1;

inline constexpr std::uint32_t CLUSCTL_RESOURCE_GET_RESOURCE_TYPE = 0x0100002D;
inline constexpr std::uint32_t CLUSCTL_RESOURCE_GET_NETWORK_NAME = 0x01000169;
inline constexpr std::uint32_t CLUSCTL_NETINTERFACE_GET_RO_COMMON_PROPERTIES = 0x06000055;

enum ClusterGroupState : std::int32_t {
  ClusterGroupStateUnknown = -1,
  ClusterGroupOnline = 0,
  ClusterGroupOffline = 1,
  ClusterGroupFailed = 2,
  ClusterGroupPartialOnline = 3,
  ClusterGroupPending = 4
};
enum ClusterNodeState : std::int32_t {
  ClusterNodeStateUnknown = -1,
  ClusterNodeUp = 0,
  ClusterNodeDown = 1,
  ClusterNodePaused = 2,
  ClusterNodeJoining = 3
};

// Null with the last error on failure; name null is the local cluster.
HCLUSTER OpenCluster(const wchar_t* name);
bool CloseCluster(HCLUSTER cluster);
// *nameLength: the buffer in characters on entry, the name's length without the NUL on return.
std::uint32_t GetClusterInformation(HCLUSTER cluster, wchar_t* name, std::uint32_t* nameLength);

HGROUP OpenClusterGroup(HCLUSTER cluster, const wchar_t* name);
bool CloseClusterGroup(HGROUP group);
// The state, and the owner's name in nodeName; ClusterGroupStateUnknown with
// the last error (ERROR_MORE_DATA with the length needed) on failure.
ClusterGroupState GetClusterGroupState(HGROUP group, wchar_t* nodeName, std::uint32_t* nodeNameLength);

HNODE OpenClusterNode(HCLUSTER cluster, const wchar_t* name);
bool CloseClusterNode(HNODE node);
ClusterNodeState GetClusterNodeState(HNODE node);
// node null is the local node.
std::uint32_t GetClusterNodeId(HNODE node, wchar_t* id, std::uint32_t* idLength);

HRESOURCE OpenClusterResource(HCLUSTER cluster, const wchar_t* name);
bool CloseClusterResource(HRESOURCE resource);
// The resource type or network name as UTF-16LE bytes with their NUL;
// *bytesReturned is the size written, or needed with ERROR_MORE_DATA.
std::uint32_t ClusterResourceControl(HRESOURCE resource, std::uint32_t code, std::uint8_t* out,
                                     std::uint32_t outSize, std::uint32_t* bytesReturned);

HNETINTERFACE OpenClusterNetInterface(HCLUSTER cluster, const wchar_t* name);
bool CloseClusterNetInterface(HNETINTERFACE netInterface);
// The interface's properties as a property list (below).
std::uint32_t ClusterNetInterfaceControl(HNETINTERFACE netInterface, std::uint32_t code, std::uint8_t* out,
                                         std::uint32_t outSize, std::uint32_t* bytesReturned);

// Enumerations: of a cluster (kind 8, groups), a group (1, resources), a
// resource (4, possible owner nodes), a node (1, network interfaces).
HCLUSENUM ClusterOpenEnum(HCLUSTER cluster, std::uint32_t kind);
HCLUSENUM ClusterGroupOpenEnum(HGROUP group, std::uint32_t kind);
HCLUSENUM ClusterResourceOpenEnum(HRESOURCE resource, std::uint32_t kind);
HCLUSENUM ClusterNodeOpenEnum(HNODE node, std::uint32_t kind);
std::uint32_t ClusterGetEnumCount(HCLUSENUM enumeration);
// The index-th name; *nameLength as for GetClusterInformation.
std::uint32_t ClusterEnum(HCLUSENUM enumeration, std::uint32_t index, std::uint32_t* kind, wchar_t* name,
                          std::uint32_t* nameLength);
bool ClusterCloseEnum(HCLUSENUM enumeration);

// A property list is a sequence of entries, each: a 32-bit syntax (1 text,
// 2 multi-text), the name's length in units with its NUL, the name in
// UTF-16LE with its NUL, the value's length in bytes, the value in UTF-16LE
// (a multi-text ends in two NULs); a syntax of 0 ends the list. All numbers
// little-endian. The lookups answer 2 when the property is absent and 13
// (ERROR_INVALID_DATA) for a malformed list; the multi-text keeps its NULs.
std::uint32_t ResUtilFindSzProperty(const std::uint8_t* list, std::uint32_t size, const wchar_t* name,
                                    std::wstring& value);
std::uint32_t ResUtilFindMultiSzProperty(const std::uint8_t* list, std::uint32_t size, const wchar_t* name,
                                         std::wstring& value);

}  // namespace Platform
