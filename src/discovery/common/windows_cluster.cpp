/*
 * Answers questions about a failover cluster through one open cluster handle and turns failed
 * calls into Common::Error. Names are the currency here: an enumeration is read in full into a
 * vector, and its names are then used to open groups, resources or interfaces one at a time. Calls
 * that fill a buffer go through Execute, which receives a callback for the call and a second one
 * that builds the error. Handles opened along the way sit in holders, so they close on return and
 * on a throw alike. Questions about a group's clustered name start by finding its "Network Name"
 * resource.
 */
#include "discovery/common/windows_cluster.h"

#include "core/registry/reg_value_data.h"
#include "discovery/common/win_api_executor.h"
#include "platform/cluster/cluster.h"
#include "platform/registry/registry_data.h"

namespace DedIzeriz {
namespace {

using WinApi::Detail::CallResultKind;
using WinApi::Detail::Execute;

// The starting capacity given to each Execute call; the text calls take it as characters, the
// control calls as bytes.
constexpr std::uint32_t kFirstCapacity = 255;
// The Win32 "file not found" code, which the property search functions return when the list has no
// property of that name.
constexpr std::uint32_t kPropertyNotFound = 2;
// Compared exactly, case included, with the type name that the cluster reports for a resource.
const std::wstring kNetworkNameType = L"Network Name";

// The closing function is part of the type, so a node handle cannot end up in a holder that closes
// groups. unique_ptr does not call its deleter for null, so a failed open leaves nothing to close.
template <class Handle, bool (*Close)(Handle)>
struct Closer {
  void operator()(Handle handle) const { Close(handle); }
};
// unique_ptr adds the pointer itself, so the handle type, which must be a pointer, is stripped of
// it first.
template <class Handle, bool (*Close)(Handle)>
using Holder = std::unique_ptr<std::remove_pointer_t<Handle>, Closer<Handle, Close>>;
using GroupHolder = Holder<Platform::HGROUP, Platform::CloseClusterGroup>;
using NodeHolder = Holder<Platform::HNODE, Platform::CloseClusterNode>;
using ResourceHolder = Holder<Platform::HRESOURCE, Platform::CloseClusterResource>;
using InterfaceHolder = Holder<Platform::HNETINTERFACE, Platform::CloseClusterNetInterface>;
using EnumHolder = Holder<Platform::HCLUSENUM, Platform::ClusterCloseEnum>;

std::wstring Quoted(const wchar_t* before, const std::wstring& name, const wchar_t* after) {
  return std::wstring(before) + L"'" + name + L"'" + after;
}

// Access problems read as missing credentials; other codes go under the error as they are.
Common::Error AttachSystemError(Common::Error error, std::uint32_t code) {
  // Code 5 is Win32 "access denied". A group that fails to open with it yields three levels:
  // kClusterGroupOpenFailed, then kCredentialsRequired as its cause, then the system code. Any
  // other code skips the middle level.
  if (code == 5 || code == Platform::Win32::RPC_S_SEC_PKG_ERROR) {
    Common::Error credentials(error.GetLocation(), kCredentialsRequired,
                              L"Credentials are required to continue the operation.");
    credentials.AddWindowsError(code);
    error.SetCause(credentials);
  } else {
    error.AddWindowsError(code);
  }
  return error;
}

[[noreturn]] void RaiseWithLastError(Common::ErrorLocation location, std::uint32_t code, const std::wstring& text) {
  // Read before the error object is built, because further system calls may replace the thread's
  // last error.
  const std::uint32_t system = Platform::GetLastError();
  throw AttachSystemError(Common::Error(location, code, text.c_str()), system);
}

// The error is built only when the returned function is called. It keeps the pointer and not a
// copy of the text, so pass only text that outlives the call, such as a literal.
WinApi::Detail::Context ContextOf(std::uint32_t code, const wchar_t* text) {
  return [code, text] { return Common::Error(COMMON_ERROR_LOCATION, code, text); };
}

const wchar_t* const kEnumerationText = L"Failed to open the cluster enumeration.";
const wchar_t* const kInternalText = L"An internal cluster error has occurred.";

// Takes the buffer over; the text is returned as a string of its own, so the buffer can be freed
// here.
std::wstring WideOutput(std::unique_ptr<Buffer> buffer) { return Detail::ReinterpretAsWide(*buffer); }

// The names an enumeration lists, in order.
std::vector<std::wstring> EnumerationNames(Platform::HCLUSENUM handle) {
  // Testing for null here lets callers pass the result of an open call straight in. The test must
  // stay first, while the last error still belongs to that open call.
  if (handle == nullptr) RaiseWithLastError(COMMON_ERROR_LOCATION, kClusterEnumerationFailed, kEnumerationText);
  // From here on the enumeration belongs to this function and is closed even when reading a name
  // raises.
  const EnumHolder enumeration(handle);
  std::vector<std::wstring> names;
  const std::uint32_t count = Platform::ClusterGetEnumCount(enumeration.get());
  for (std::uint32_t index = 0; index < count; ++index) {
    names.push_back(WideOutput(Execute<wchar_t>(
        CallResultKind::Status, kFirstCapacity,
        [&](wchar_t* buffer, std::uint32_t capacity, std::uint32_t& size) {
          // The API uses this one variable for the capacity going in and the length coming out, so
          // it has to be set again on each call of the callback.
          size = capacity;
          return Platform::ClusterEnum(enumeration.get(), index, nullptr, buffer, &size);
        },
        ContextOf(kClusterEnumerationFailed, kEnumerationText))));
  }
  return names;
}

// A control answer holding one NUL-terminated text.
std::wstring ResourceControlText(Platform::HRESOURCE resource, std::uint32_t code) {
  const auto bytes = Execute<std::uint8_t>(
      CallResultKind::Status, kFirstCapacity,
      [&](std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& size) {
        // Unlike the enumeration calls, a control call takes the capacity as a separate argument
        // and uses size for output only.
        return Platform::ClusterResourceControl(resource, code, buffer, capacity, &size);
      },
      ContextOf(kClusterEnumerationFailed, kEnumerationText));
  const std::wstring units = Platform::RegDataToUnits(
      std::string_view(reinterpret_cast<const char*>(bytes->GetData()), bytes->GetDataSize()));
  // Cuts at the first NUL: the units S, Q, L, NUL give position 3 and the text "SQL". With no NUL,
  // find returns npos and substr keeps the whole text.
  return units.substr(0, units.find(L'\0'));
}

// Looks up one property in a binary property list, as a multi-string or a plain string depending
// on multi. False means only that the property is absent; any other failure is raised.
bool FindProperty(const Buffer& list, const wchar_t* name, bool multi, std::wstring& value) {
  auto& data = const_cast<Buffer&>(list);
  const auto size = static_cast<std::uint32_t>(data.GetDataSize());
  const std::uint32_t result = multi ? Platform::ResUtilFindMultiSzProperty(data.GetData(), size, name, value)
                                     : Platform::ResUtilFindSzProperty(data.GetData(), size, name, value);
  if (result == kPropertyNotFound) return false;
  // These functions return their error code directly, so the code comes from result and not from
  // GetLastError.
  if (result != 0) throw AttachSystemError(Common::Error(COMMON_ERROR_LOCATION, kClusterInternalError, kInternalText), result);
  return true;
}

// Owns the cluster handle and keeps no other state, so two calls can give different answers when
// the cluster changes in between. Methods open the groups, nodes, resources and interfaces they
// need by name and close them before they return.
class WindowsClusterImpl : public WindowsCluster {
 public:
  // Takes ownership of the handle, which Create has already checked for null.
  explicit WindowsClusterImpl(Platform::HCLUSTER cluster) : cluster_(cluster) {}
  ~WindowsClusterImpl() override { Platform::CloseCluster(cluster_); }
  // A copy would close the same cluster handle a second time.
  WindowsClusterImpl(const WindowsClusterImpl&) = delete;
  WindowsClusterImpl& operator=(const WindowsClusterImpl&) = delete;

  static std::shared_ptr<WindowsCluster> Create(const Core::Optional<std::wstring>& name, Common::Error& error) {
    // A null name makes OpenCluster choose the cluster that the local machine belongs to.
    const Platform::HCLUSTER handle = Platform::OpenCluster(name ? name.Get(COMMON_ERROR_LOCATION).c_str() : nullptr);
    if (handle == nullptr) {
      // Saved before the message is put together, so that building strings cannot disturb the last
      // error.
      const std::uint32_t system = Platform::GetLastError();
      const std::wstring shown = name ? name.Get(COMMON_ERROR_LOCATION) : L"";
      error = AttachSystemError(
          Common::Error(COMMON_ERROR_LOCATION, kClusterOpenFailed, Quoted(L"Failed to open cluster ", shown, L".").c_str()),
          system);
      return nullptr;
    }
    // Clears whatever the caller's error object held before, so that a set error always means that
    // this open failed.
    error = Common::Error();
    return std::make_shared<WindowsClusterImpl>(handle);
  }

  void GetGroups(std::vector<std::wstring>& groups) override {
    // The enumeration is complete before the first name is appended, so a failure leaves the
    // caller's list as it was.
    for (auto& name : EnumerationNames(Platform::ClusterOpenEnum(cluster_, Platform::CLUSTER_ENUM_GROUP)))
      groups.push_back(std::move(name));
  }

  Core::Optional<std::wstring> GetClusterInstanceName(const std::wstring& group) override {
    const ResourceHolder resource = FindNetworkNameResource(group);
    if (!resource) return {};
    // The resource is asked for the network name it publishes, which can differ from the name the
    // resource itself has in the cluster.
    return ResourceControlText(resource.get(), Platform::CLUSCTL_RESOURCE_GET_NETWORK_NAME);
  }

  std::wstring GetGroupOwner(const std::wstring& group) override {
    const GroupHolder handle = OpenGroup(group);
    // One API call delivers both the state and the owner. The state is kept outside the callback
    // so that the switch below can still see it after Execute has dealt with the return value.
    Platform::ClusterGroupState state = Platform::ClusterGroupStateUnknown;
    std::unique_ptr<Buffer> owner = Execute<wchar_t>(
        CallResultKind::GroupState, kFirstCapacity,
        [&](wchar_t* buffer, std::uint32_t capacity, std::uint32_t& size) {
          size = capacity;
          state = Platform::GetClusterGroupState(handle.get(), buffer, &size);
          // The API returns a state here and no error code, hence CallResultKind::GroupState. Its
          // unknown state is -1, which becomes 0xFFFFFFFF in this cast.
          return static_cast<std::uint32_t>(state);
        },
        [group] {
          return Common::Error(COMMON_ERROR_LOCATION, kClusterGroupStateFailed,
                               Quoted(L"Failed to request the group state for ", group, L".").c_str());
        });
    switch (state) {
      case Platform::ClusterGroupStateUnknown:
        throw Common::Error(COMMON_ERROR_LOCATION, kClusterGroupStateFailed,
                            Quoted(L"Failed to request the group state for ", group, L".").c_str())
            .AddWindowsError(Platform::GetLastError());
      case Platform::ClusterGroupOffline:
        throw Common::Error(COMMON_ERROR_LOCATION, kClusterGroupOffline,
                            Quoted(L"The resources are offline or missing from group ", group, L".").c_str());
      case Platform::ClusterGroupPending:
        throw Common::Error(COMMON_ERROR_LOCATION, kClusterGroupPending,
                            Quoted(L"At least one resource is pending in group ", group, L".").c_str());
      // The remaining states, online, partially online and failed among them, all give the owner;
      // a failed group therefore raises nothing.
      default:
        return WideOutput(std::move(owner));
    }
  }

  bool IsNodeOnline(const std::wstring& node) override {
    const NodeHolder handle = OpenNode(node);
    // Only a node that is up counts as online. A paused or joining node gives false, while a state
    // outside these four is taken as a failed call and raised with the last error.
    switch (Platform::GetClusterNodeState(handle.get())) {
      case Platform::ClusterNodeUp:
        return true;
      case Platform::ClusterNodeDown:
      case Platform::ClusterNodePaused:
      case Platform::ClusterNodeJoining:
        return false;
      default:
        RaiseWithLastError(COMMON_ERROR_LOCATION, kClusterNodeStateFailed,
                           Quoted(L"Failed to request the node state for ", node, L"."));
    }
  }

  void GetClusterInstanceNodes(const std::wstring& group, std::vector<std::wstring>& nodes) override {
    // Clearing comes first, so the list is also empty when the group has no such resource or when
    // the search raises.
    nodes.clear();
    const ResourceHolder resource = FindNetworkNameResource(group);
    if (!resource) return;
    nodes = EnumerationNames(Platform::ClusterResourceOpenEnum(resource.get(), Platform::CLUSTER_RESOURCE_ENUM_NODES));
  }

  std::wstring GetName() override {
    return WideOutput(Execute<wchar_t>(
        CallResultKind::Status, kFirstCapacity,
        [&](wchar_t* buffer, std::uint32_t capacity, std::uint32_t& size) {
          size = capacity;
          return Platform::GetClusterInformation(cluster_, buffer, &size);
        },
        ContextOf(kClusterResourceOpenFailed, L"Failed to read the name of the cluster.")));
  }

  bool IsCurrentNode(const std::wstring& node) override {
    const NodeHolder handle = OpenNode(node);
    // A null node handle asks for the identifier of the local node. Comparing identifiers avoids
    // comparing spellings of a machine name. A name that the cluster cannot open raises in
    // OpenNode instead of giving false.
    return NodeId(nullptr) == NodeId(handle.get());
  }

  bool IsClusterInstance(const std::wstring& group) override { return FindNetworkNameResource(group) != nullptr; }

  void GetNodeIPAddresses(const std::wstring& node, std::vector<std::wstring>& addresses) override {
    // Addresses are appended interface by interface, so if a later interface raises, the list
    // keeps those already found.
    addresses.clear();
    // Declared outside the block so that the names survive while the node handle is closed before
    // any interface is opened.
    std::vector<std::wstring> interfaces;
    {
      const NodeHolder handle = OpenNode(node);
      interfaces =
          EnumerationNames(Platform::ClusterNodeOpenEnum(handle.get(), Platform::CLUSTER_NODE_ENUM_NETINTERFACES));
    }
    for (const std::wstring& name : interfaces) {
      const std::unique_ptr<Buffer> properties = InterfaceProperties(name);
      std::wstring value;
      // The choice depends on the property being present, not on its content: "Address" is
      // consulted only when the list has no "IPv4Addresses" at all. One multi-string can add
      // several addresses, "Address" adds one.
      if (FindProperty(*properties, L"IPv4Addresses", true, value)) {
        std::vector<std::wstring> list;
        Common::SplitMultiString(value, list);
        for (auto& address : list) addresses.push_back(std::move(address));
      } else if (FindProperty(*properties, L"Address", false, value)) {
        addresses.push_back(value);
      }
    }
  }

 private:
  // The handle returned is not null, because a failed open raises; callers use it without a test.
  GroupHolder OpenGroup(const std::wstring& group) {
    GroupHolder handle(Platform::OpenClusterGroup(cluster_, group.c_str()));
    if (!handle)
      RaiseWithLastError(COMMON_ERROR_LOCATION, kClusterGroupOpenFailed, Quoted(L"Failed to open group ", group, L"."));
    return handle;
  }

  NodeHolder OpenNode(const std::wstring& node) {
    NodeHolder handle(Platform::OpenClusterNode(cluster_, node.c_str()));
    if (!handle)
      RaiseWithLastError(COMMON_ERROR_LOCATION, kClusterNodeOpenFailed,
                         Quoted(L"Failed to open cluster node ", node, L"."));
    return handle;
  }

  // Returns plain names, so the group handle is already closed when the caller opens the
  // resources.
  std::vector<std::wstring> GroupResources(const std::wstring& group) {
    const GroupHolder handle = OpenGroup(group);
    return EnumerationNames(Platform::ClusterGroupOpenEnum(handle.get(), Platform::CLUSTER_GROUP_ENUM_CONTAINS));
  }

  // The group's "Network Name" resource, left open for the caller; null when none.
  ResourceHolder FindNetworkNameResource(const std::wstring& group) {
    // The first match in enumeration order wins. Each resource that does not match is closed at
    // the end of its turn, and one that cannot be opened or queried ends the whole search with an
    // error.
    for (const std::wstring& name : GroupResources(group)) {
      ResourceHolder resource(Platform::OpenClusterResource(cluster_, name.c_str()));
      if (!resource)
        RaiseWithLastError(COMMON_ERROR_LOCATION, kClusterResourceOpenFailed,
                           Quoted(L"Failed to open resource ", name, L"."));
      if (ResourceControlText(resource.get(), Platform::CLUSCTL_RESOURCE_GET_RESOURCE_TYPE) == kNetworkNameType)
        return resource;
    }
    return nullptr;
  }

  // Accepts null for the local node, as IsCurrentNode needs, and so uses no cluster handle.
  static std::wstring NodeId(Platform::HNODE node) {
    return WideOutput(Execute<wchar_t>(
        CallResultKind::Status, kFirstCapacity,
        [&](wchar_t* buffer, std::uint32_t capacity, std::uint32_t& size) {
          size = capacity;
          return Platform::GetClusterNodeId(node, buffer, &size);
        },
        ContextOf(kClusterInternalError, kInternalText)));
  }

  std::unique_ptr<Buffer> InterfaceProperties(const std::wstring& name) {
    const InterfaceHolder handle(Platform::OpenClusterNetInterface(cluster_, name.c_str()));
    if (!handle)
      RaiseWithLastError(COMMON_ERROR_LOCATION, kClusterInterfaceOpenFailed,
                         Quoted(L"Failed to open network interface ", name, L"."));
    // The result is the raw property list in bytes, to be searched with FindProperty; it stays
    // usable after the interface handle closes.
    return Execute<std::uint8_t>(
        CallResultKind::Status, kFirstCapacity,
        [&](std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& size) {
          return Platform::ClusterNetInterfaceControl(
              handle.get(), Platform::CLUSCTL_NETINTERFACE_GET_RO_COMMON_PROPERTIES, buffer, capacity, &size);
        },
        ContextOf(kClusterInternalError, kInternalText));
  }

  // Open for as long as the object lives; the handles in the methods above are opened from it or
  // from one of its children.
  Platform::HCLUSTER cluster_;
};

// Walks from the outermost error through its causes until one of the codes turns up.
bool ChainHasSystemCode(const Common::Error& error, std::initializer_list<std::uint32_t> codes) {
  constexpr std::uint32_t kSystemErrorNode = 0xFFF0;
  for (Common::Error e = error; !e.IsEmpty(); e = e.GetCause()) {
    // Only nodes of this kind are asked for a "code" parameter; continue still moves on to the
    // cause.
    if (e.GetCode() != kSystemErrorNode) continue;
    const auto* node = e.GetNode();
    const std::uint64_t code = node->type->GetNumberParam(node, "code");
    for (const std::uint32_t wanted : codes) {
      // The full value has to match: for 0x800706BA a node holding just the low part, 0x6BA or
      // 1722, does not count.
      if (code == wanted) return true;
    }
  }
  return false;
}

}  // namespace

std::shared_ptr<WindowsCluster> OpenLocalWindowsCluster(Common::Error& error) {
  return WindowsClusterImpl::Create({}, error);
}

std::shared_ptr<WindowsCluster> OpenWindowsCluster(const std::wstring& name, Common::Error& error) {
  return WindowsClusterImpl::Create(name, error);
}

bool IsNoClusterServiceError(const Common::Error& error) {
  // Either code is enough, at any depth of the chain.
  return ChainHasSystemCode(error, {0x800706D9, 0x80070424});
}

bool IsClusterServerUnavailableError(const Common::Error& error) { return ChainHasSystemCode(error, {0x800706BA}); }

}  // namespace DedIzeriz
