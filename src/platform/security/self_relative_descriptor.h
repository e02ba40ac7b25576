#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/system/last_error.h"
#include "platform/security/token_access.h"  // Sid, Ace, SecurityDescriptor, the SECURITY_INFORMATION bits

// Security descriptors in the self-relative binary form, as files, the
// directory and backup streams hold them.
namespace Platform {

namespace Win32 {
inline constexpr std::uint32_t ERROR_INVALID_SID = 1337;
inline constexpr std::uint32_t ERROR_INVALID_SECURITY_DESCR = 1338;

inline constexpr std::uint8_t SYSTEM_AUDIT_ACE_TYPE = 2;
inline constexpr std::uint8_t SYSTEM_ALARM_ACE_TYPE = 3;
inline constexpr std::uint8_t ACCESS_ALLOWED_OBJECT_ACE_TYPE = 5;
inline constexpr std::uint8_t ACCESS_DENIED_OBJECT_ACE_TYPE = 6;
inline constexpr std::uint8_t SYSTEM_AUDIT_OBJECT_ACE_TYPE = 7;
inline constexpr std::uint8_t SYSTEM_ALARM_OBJECT_ACE_TYPE = 8;
inline constexpr std::uint8_t SYSTEM_MANDATORY_LABEL_ACE_TYPE = 0x11;

inline constexpr std::uint32_t ACE_OBJECT_TYPE_PRESENT = 0x1;
inline constexpr std::uint32_t ACE_INHERITED_OBJECT_TYPE_PRESENT = 0x2;

inline constexpr std::uint16_t SE_OWNER_DEFAULTED = 0x0001;
inline constexpr std::uint16_t SE_GROUP_DEFAULTED = 0x0002;
inline constexpr std::uint16_t SE_DACL_PRESENT = 0x0004;
inline constexpr std::uint16_t SE_DACL_DEFAULTED = 0x0008;
inline constexpr std::uint16_t SE_SACL_PRESENT = 0x0010;
inline constexpr std::uint16_t SE_SACL_DEFAULTED = 0x0020;
inline constexpr std::uint16_t SE_DACL_AUTO_INHERITED = 0x0400;
inline constexpr std::uint16_t SE_SACL_AUTO_INHERITED = 0x0800;
inline constexpr std::uint16_t SE_DACL_PROTECTED = 0x1000;
inline constexpr std::uint16_t SE_SACL_PROTECTED = 0x2000;
inline constexpr std::uint16_t SE_SELF_RELATIVE = 0x8000;
}  // namespace Win32

// Every part a file's descriptor can have. Without a DACL everyone has full
// access; without a SACL nothing is audited. control keeps the flags of the
// parts (defaulted, auto-inherited, protected); the presence and
// self-relative flags follow from the parts.
struct FileSecurityDescriptor {
  std::uint16_t control = 0;
  std::optional<Sid> owner;
  std::optional<Sid> group;
  std::optional<std::vector<Ace>> dacl;
  std::optional<std::vector<Ace>> sacl;
  bool operator==(const FileSecurityDescriptor&) const = default;
};

// The self-relative form: a 20-byte header (revision 1, control with
// SE_SELF_RELATIVE, offsets of owner, group, SACL and DACL, 0 for none),
// then the parts. ACLs are revision 2 (4 when they hold an object entry);
// ACEs of the types allowed, denied, audit, alarm and mandatory label
// (header, mask, SID) and the object forms of the first four (header, mask,
// which GUIDs follow, the GUIDs, SID).
std::vector<std::uint8_t> MakeSelfRelativeSecurityDescriptor(const FileSecurityDescriptor& descriptor);

// Reads a self-relative descriptor of `size` bytes; every offset, length and
// count is checked against it. False with ERROR_INVALID_SECURITY_DESCR (or
// ERROR_INVALID_ACL, ERROR_INVALID_SID for a bad part) on anything else,
// ACE types beyond those above included.
bool ParseSelfRelativeSecurityDescriptor(const void* data, std::size_t size, FileSecurityDescriptor& descriptor);

// GetSecurityDescriptorOwner over self-relative bytes: the owner (none when
// the descriptor has none) and whether it was defaulted.
bool GetSecurityDescriptorOwner(const void* descriptor, std::size_t size, std::optional<Sid>& owner,
                                bool& defaulted);

}  // namespace Platform
