#pragma once
#include <cstdint>

#include "platform/security/self_relative_descriptor.h"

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

// The owner and DACL of a SECURITY_ATTRIBUTES descriptor as a file's parts.
FileSecurityDescriptor FileSecurityOf(const SecurityDescriptor& descriptor);

// The file access rights of GENERIC_READ, GENERIC_WRITE, GENERIC_EXECUTE and
// GENERIC_ALL.
const GenericMapping& FileGenericMapping() noexcept;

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
