#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/system/last_error.h"
#include "platform/security/token_access.h"  // Sid, Ace, SecurityDescriptor, the SECURITY_INFORMATION bits

// Windows security descriptors of files and folders, shaped like
// GetFileSecurityW and SetFileSecurityW over the self-relative binary form.
//
// A file's descriptor is kept in the extended attribute "user.orva.security"
// as self-relative bytes. A file without one has the default: owner = the
// process token's default owner, no group, and the DACL inherited from its
// folder's (the same rule up to the host's "/", whose DACL is Administrators
// and SYSTEM full control, Users read and execute, CREATOR OWNER full
// control, all inheritable).
//
// The descriptor is recorded and read back only: access to the file is
// decided by the host's own permissions (a file the host lets us write takes
// a new descriptor, whoever the owner recorded in it is).
namespace Platform {

namespace Win32 {
inline constexpr std::uint32_t ERROR_INVALID_SID = 1337;
inline constexpr std::uint32_t ERROR_INVALID_SECURITY_DESCR = 1338;

inline constexpr std::uint8_t SYSTEM_AUDIT_ACE_TYPE = 2;
inline constexpr std::uint8_t SYSTEM_ALARM_ACE_TYPE = 3;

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

inline constexpr std::uint32_t FILE_ALL_ACCESS = 0x1F01FF;
inline constexpr std::uint32_t FILE_GENERIC_READ = 0x120089;
inline constexpr std::uint32_t FILE_GENERIC_WRITE = 0x120116;
inline constexpr std::uint32_t FILE_GENERIC_EXECUTE = 0x1200A0;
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

// The owner and DACL of a SECURITY_ATTRIBUTES descriptor as a file's parts.
FileSecurityDescriptor FileSecurityOf(const SecurityDescriptor& descriptor);

// The file access rights of GENERIC_READ, GENERIC_WRITE, GENERIC_EXECUTE and
// GENERIC_ALL.
const GenericMapping& FileGenericMapping() noexcept;

// The self-relative form: a 20-byte header (revision 1, control with
// SE_SELF_RELATIVE, offsets of owner, group, SACL and DACL, 0 for none),
// then the parts. ACLs are revision 2; ACEs of the types allowed, denied,
// audit and alarm (header, mask, SID).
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

// The parts named by `requested` (OWNER_, GROUP_, DACL_, SACL_SECURITY_INFORMATION)
// as a self-relative descriptor in `buffer`. *needed receives its size; a
// buffer too small (or null) fails with ERROR_INSUFFICIENT_BUFFER. A missing
// path fails with ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND.
bool GetFileSecurityW(const wchar_t* path, std::uint32_t requested, void* buffer, std::uint32_t length,
                      std::uint32_t* needed);

// Replaces the parts named by `information` with those of the self-relative
// descriptor of `size` bytes and keeps the others. A null descriptor fails
// with ERROR_INVALID_SECURITY_DESCR, an owner part without an owner with
// ERROR_INVALID_OWNER; a file the host does not let us change fails with
// ERROR_ACCESS_DENIED, a file system without extended attributes with
// ERROR_NOT_SUPPORTED.
bool SetFileSecurityW(const wchar_t* path, std::uint32_t information, const void* descriptor, std::uint32_t size);

// Records the descriptor of a file or folder just made by the calling
// thread: the explicit owner, else the effective token's default owner; the
// explicit DACL entries followed by those the folder passes on (to a file its
// object-inheritable entries, to a folder its container-inheritable ones).
// Nothing is recorded when that is the default anyway. Errors as
// SetFileSecurityW.
bool InitializeFileSecurity(const wchar_t* path, const SecurityDescriptor* explicitDescriptor);

}  // namespace Platform
