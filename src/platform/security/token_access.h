#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/security/sid.h"
#include "platform/security/token.h"

// Security descriptors (owner and DACL) of the machine's securable objects,
// and the access check of a token against them.
namespace Platform {

namespace Win32 {
inline constexpr std::uint32_t ERROR_INVALID_OWNER = 1307;
inline constexpr std::uint32_t ERROR_INVALID_ACL = 1336;

inline constexpr std::uint32_t DELETE = 0x00010000;
inline constexpr std::uint32_t READ_CONTROL = 0x00020000;
inline constexpr std::uint32_t WRITE_DAC = 0x00040000;
inline constexpr std::uint32_t WRITE_OWNER = 0x00080000;
inline constexpr std::uint32_t SYNCHRONIZE = 0x00100000;
inline constexpr std::uint32_t ACCESS_SYSTEM_SECURITY = 0x01000000;
inline constexpr std::uint32_t MAXIMUM_ALLOWED = 0x02000000;
inline constexpr std::uint32_t GENERIC_ALL = 0x10000000;
inline constexpr std::uint32_t GENERIC_EXECUTE = 0x20000000;
inline constexpr std::uint32_t GENERIC_WRITE = 0x40000000;
inline constexpr std::uint32_t GENERIC_READ = 0x80000000;

// The rights of files and folders.
inline constexpr std::uint32_t FILE_ALL_ACCESS = 0x1F01FF;
inline constexpr std::uint32_t FILE_GENERIC_READ = 0x120089;
inline constexpr std::uint32_t FILE_GENERIC_WRITE = 0x120116;
inline constexpr std::uint32_t FILE_GENERIC_EXECUTE = 0x1200A0;

inline constexpr std::uint8_t ACCESS_ALLOWED_ACE_TYPE = 0;
inline constexpr std::uint8_t ACCESS_DENIED_ACE_TYPE = 1;

inline constexpr std::uint8_t OBJECT_INHERIT_ACE = 0x1;
inline constexpr std::uint8_t CONTAINER_INHERIT_ACE = 0x2;
inline constexpr std::uint8_t NO_PROPAGATE_INHERIT_ACE = 0x4;
inline constexpr std::uint8_t INHERIT_ONLY_ACE = 0x8;
inline constexpr std::uint8_t INHERITED_ACE = 0x10;

inline constexpr std::uint32_t OWNER_SECURITY_INFORMATION = 0x1;
inline constexpr std::uint32_t GROUP_SECURITY_INFORMATION = 0x2;
inline constexpr std::uint32_t DACL_SECURITY_INFORMATION = 0x4;
inline constexpr std::uint32_t SACL_SECURITY_INFORMATION = 0x8;
}  // namespace Win32

// The rights for which AccessCheck weighs the token's privileges (or, for
// MAXIMUM_ALLOWED, may). For any other rights its answer depends only on the
// descriptor and the token's user and groups, which never change.
inline constexpr std::uint32_t kRightsWeighingPrivileges =
    Win32::WRITE_OWNER | Win32::ACCESS_SYSTEM_SECURITY | Win32::MAXIMUM_ALLOWED;

// A GUID as its 16 bytes are stored (the first three fields little-endian).
using ObjectTypeGuid = std::array<std::uint8_t, 16>;

struct Ace {
  std::uint8_t type = Win32::ACCESS_ALLOWED_ACE_TYPE;
  std::uint8_t flags = 0;
  std::uint32_t mask = 0;
  Sid sid;
  // Only entries of the object types (the directory's) have these: the kind
  // of object or property the entry is about, and the kind that inherits it.
  std::optional<ObjectTypeGuid> objectType{};
  std::optional<ObjectTypeGuid> inheritedObjectType{};
  bool operator==(const Ace&) const = default;
};

struct SecurityDescriptor {
  std::optional<Sid> owner;
  // Without a DACL everyone has full access; an empty DACL grants nothing.
  std::optional<std::vector<Ace>> dacl;
};

// How generic rights map to the object's own rights.
struct GenericMapping {
  std::uint32_t read = 0;
  std::uint32_t write = 0;
  std::uint32_t execute = 0;
  std::uint32_t all = 0;
};

std::uint32_t MapGenericMask(std::uint32_t mask, const GenericMapping& mapping) noexcept;

// The access check: the owner has READ_CONTROL and WRITE_DAC, an enabled
// SeTakeOwnershipPrivilege gives WRITE_OWNER and an enabled
// SeSecurityPrivilege ACCESS_SYSTEM_SECURITY; the DACL's ACEs are taken in
// order, inherit-only ones skipped, until everything asked for is allowed.
// MAXIMUM_ALLOWED asks for everything that would be granted. Returns 0 with the granted mask, or ERROR_ACCESS_DENIED
// (ERROR_PRIVILEGE_NOT_HELD for ACCESS_SYSTEM_SECURITY without the privilege).
std::uint32_t AccessCheck(const SecurityDescriptor& sd, const AccessToken& token,
                          std::uint32_t desired, const GenericMapping& mapping,
                          std::uint32_t& granted);

// The DACL of a child object made under a parent with parentDacl: the
// parent's container-inheritable ACEs marked INHERITED_ACE, CREATOR OWNER
// entries made effective for owner. explicitAces come first.
std::vector<Ace> InheritDacl(const std::vector<Ace>& parentDacl, const std::vector<Ace>& explicitAces,
                             const Sid& owner, const GenericMapping& mapping);

// Size of the descriptor in self-relative binary form.
std::uint32_t SecurityDescriptorBinarySize(const SecurityDescriptor& sd) noexcept;

// Compact text form of a DACL for storage: "type:flags:mask:sid" joined by
// ";" (an empty DACL is the empty text). False for malformed text.
std::string DaclToText(const std::vector<Ace>& dacl);
bool TextToDacl(std::string_view text, std::vector<Ace>& dacl);

}  // namespace Platform
