#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/error/error.h"
#include "discovery/common/optional.h"

// Read access to a Windows failover cluster: its name and groups, the owner
// and clustered network name of a group, the nodes that may own that name,
// and the state, identity and IP addresses of a node. Every operation asks
// the cluster afresh and raises Common::Error; a failed operation leaves no
// handle open.
namespace DedIzeriz {

inline constexpr std::uint32_t kCredentialsRequired = 0x15D0003;
inline constexpr std::uint32_t kClusterOpenFailed = 0x15D00C9;
inline constexpr std::uint32_t kClusterGroupOpenFailed = 0x15D00CA;
inline constexpr std::uint32_t kClusterResourceOpenFailed = 0x15D00CB;
inline constexpr std::uint32_t kClusterEnumerationFailed = 0x15D00CC;
inline constexpr std::uint32_t kClusterGroupStateFailed = 0x15D00CE;
inline constexpr std::uint32_t kClusterGroupOffline = 0x15D00CF;
inline constexpr std::uint32_t kClusterGroupPending = 0x15D00D1;
inline constexpr std::uint32_t kClusterNodeStateFailed = 0x15D00D3;
inline constexpr std::uint32_t kClusterNodeOpenFailed = 0x15D00D5;
inline constexpr std::uint32_t kClusterInterfaceOpenFailed = 0x15D00D6;
inline constexpr std::uint32_t kClusterInternalError = 0x15D00D7;

class WindowsCluster {
 public:
  virtual ~WindowsCluster() = default;
  // Appends every group's name; the list is not cleared first.
  virtual void GetGroups(std::vector<std::wstring>& groups) = 0;
  // The network name of the group's "Network Name" resource, if it has one.
  virtual Core::Optional<std::wstring> GetClusterInstanceName(const std::wstring& group) = 0;
  // Raises 0x15D00CF for an offline group and 0x15D00D1 for a pending one.
  virtual std::wstring GetGroupOwner(const std::wstring& group) = 0;
  virtual bool IsNodeOnline(const std::wstring& node) = 0;
  // The nodes that may own the group's "Network Name" resource (the list is cleared first).
  virtual void GetClusterInstanceNodes(const std::wstring& group, std::vector<std::wstring>& nodes) = 0;
  virtual std::wstring GetName() = 0;
  // Whether the node is the machine that runs the program.
  virtual bool IsCurrentNode(const std::wstring& node) = 0;
  virtual bool IsClusterInstance(const std::wstring& group) = 0;
  // The IP addresses of all the node's interfaces (the list is cleared first).
  virtual void GetNodeIPAddresses(const std::wstring& node, std::vector<std::wstring>& addresses) = 0;
};

// Empty with the failure (0x15D00C9) in error; nothing is raised.
std::shared_ptr<WindowsCluster> OpenLocalWindowsCluster(Common::Error& error);
std::shared_ptr<WindowsCluster> OpenWindowsCluster(const std::wstring& name, Common::Error& error);

// No cluster service on the machine (0x800706D9 or 0x80070424 in the chain).
bool IsNoClusterServiceError(const Common::Error& error);
// The cluster's server cannot be reached (0x800706BA in the chain).
bool IsClusterServerUnavailableError(const Common::Error& error);

}  // namespace DedIzeriz
