#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/cluster/cluster.h"

// What a cluster handle stands for: the key of its object in the description,
// or the names an enumeration listed when it was opened.
namespace Platform {

struct ClusterHandleTag {
  enum class Kind { Cluster, Group, Node, Resource, NetInterface, Enumeration };
  Kind kind;
  std::wstring key;
  std::vector<std::wstring> names;
};

namespace ClusterHandles {

// The handle of the kind, else null with ERROR_INVALID_HANDLE as the last error.
ClusterHandleTag* Check(ClusterHandleTag* handle, ClusterHandleTag::Kind kind);
bool Close(ClusterHandleTag* handle, ClusterHandleTag::Kind kind);

// The text with its NUL when it fits in *length characters; else
// ERROR_MORE_DATA. *length becomes the text's length without the NUL.
std::uint32_t FillText(const std::wstring& text, wchar_t* buffer, std::uint32_t* length);
// The bytes when they fit; else ERROR_MORE_DATA. *written is their size.
std::uint32_t FillBytes(const std::string& bytes, std::uint8_t* out, std::uint32_t outSize, std::uint32_t* written);

}  // namespace ClusterHandles
}  // namespace Platform
