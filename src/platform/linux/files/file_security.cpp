/*
 * Keeps a Windows security descriptor for a file or folder in an extended attribute and works one
 * out where none is stored. A default takes its owner from the process token and its DACL from the
 * folders above, passed down one level at a time from the nearest stored record or from the root's
 * fixed list. Reading loads that descriptor and strips the parts not asked for; setting loads it,
 * replaces the chosen parts and stores the whole. InitializeFileSecurity skips the record where
 * the default already says the same.
 */
#include "platform/files/file_security.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <string>

#include "platform/linux/files/file_host.h"
#include "platform/linux/files/file_share.h"
#include "platform/files/drive_map.h"

namespace Platform {
namespace {

constexpr char kSecurityName[] = "user.orva.security";
// Far above any real descriptor: what is stored beyond it is not read.
constexpr std::size_t kMaxStoredSize = 64 * 1024;
constexpr std::uint32_t kAllParts = Win32::OWNER_SECURITY_INFORMATION | Win32::GROUP_SECURITY_INFORMATION |
                                    Win32::DACL_SECURITY_INFORMATION | Win32::SACL_SECURITY_INFORMATION;
// Control bits that describe the DACL; they are replaced and cleared together with it.
constexpr std::uint16_t kDaclFlags = Win32::SE_DACL_DEFAULTED | Win32::SE_DACL_AUTO_INHERITED |
                                     Win32::SE_DACL_PROTECTED;
constexpr std::uint16_t kSaclFlags = Win32::SE_SACL_DEFAULTED | Win32::SE_SACL_AUTO_INHERITED |
                                     Win32::SE_SACL_PROTECTED;

constexpr std::uint8_t kInheritFlags = Win32::OBJECT_INHERIT_ACE | Win32::CONTAINER_INHERIT_ACE;

// What the host's "/" passes on, like a system drive's root.
std::vector<Ace> RootDacl() {
  constexpr std::uint8_t kBoth = kInheritFlags;
  // CREATOR OWNER is inherit-only (flags 0x1 | 0x2 | 0x8 = 0xB): it grants nothing on the root
  // itself and only becomes a real owner's entry further down.
  return {
      {Win32::ACCESS_ALLOWED_ACE_TYPE, kBoth, Win32::FILE_ALL_ACCESS,
       CreateWellKnownSid(WellKnownSid::BuiltinAdministrators)},
      {Win32::ACCESS_ALLOWED_ACE_TYPE, kBoth, Win32::FILE_ALL_ACCESS, CreateWellKnownSid(WellKnownSid::LocalSystem)},
      {Win32::ACCESS_ALLOWED_ACE_TYPE, kBoth, Win32::FILE_GENERIC_READ | Win32::FILE_GENERIC_EXECUTE,
       CreateWellKnownSid(WellKnownSid::BuiltinUsers)},
      {Win32::ACCESS_ALLOWED_ACE_TYPE, static_cast<std::uint8_t>(kBoth | Win32::INHERIT_ONLY_ACE), Win32::GENERIC_ALL,
       CreateWellKnownSid(WellKnownSid::CreatorOwner)},
  };
}

// The DACL a new file (or folder) gets from its folder's: entries that
// apply to it become effective (generic rights mapped, CREATOR OWNER made
// the owner); a folder also keeps what it passes on further.
std::vector<Ace> InheritFileDacl(const std::vector<Ace>& parent, std::vector<Ace> explicitAces, const Sid& owner,
                                 bool folder) {
  static const Sid kCreatorOwner = CreateWellKnownSid(WellKnownSid::CreatorOwner);
  // Explicit entries come first and the inherited ones follow in the parent's order. Windows
  // evaluates entries in turn, so this lets the explicit ones win.
  std::vector<Ace> dacl = std::move(explicitAces);
  for (const Ace& ace : parent) {
    const bool objectInherit = (ace.flags & Win32::OBJECT_INHERIT_ACE) != 0;
    const bool propagate = (ace.flags & Win32::NO_PROPAGATE_INHERIT_ACE) == 0;
    const bool applies = folder ? (ace.flags & Win32::CONTAINER_INHERIT_ACE) != 0 : objectInherit;
    // Keeps the two inherit bits and marks the entry as inherited: 0xB becomes 0x3 | 0x10 = 0x13.
    // INHERIT_ONLY is dropped and added again below only where the entry must not act here.
    const auto passOn = static_cast<std::uint8_t>((ace.flags & kInheritFlags) | Win32::INHERITED_ACE);
    if (!applies) {
      // An entry meant for files only doesn't act on a folder but must reach the files in it, so
      // it stays as inherit-only: 0x1 becomes 0x11 | 0x8 = 0x19. NO_PROPAGATE ends it here.
      if (folder && objectInherit && propagate) {
        dacl.push_back({ace.type, static_cast<std::uint8_t>(passOn | Win32::INHERIT_ONLY_ACE), ace.mask, ace.sid});
      }
      continue;
    }
    const bool placeholder = ace.sid == kCreatorOwner;
    const std::uint32_t mapped = MapGenericMask(ace.mask, FileGenericMapping());
    const Sid& sid = placeholder ? owner : ace.sid;
    // Resolving the owner or the generic rights would lose what later levels need, so the entry is
    // split. The root's CREATOR OWNER entry with GENERIC_ALL gives a folder one entry for its
    // owner with FILE_ALL_ACCESS and flags 0x10, plus the original with flags 0x1B.
    if (folder && propagate && (placeholder || mapped != ace.mask)) {
      // The effective entry, and the original passing on unchanged.
      dacl.push_back({ace.type, Win32::INHERITED_ACE, mapped, sid});
      dacl.push_back({ace.type, static_cast<std::uint8_t>(passOn | Win32::INHERIT_ONLY_ACE), ace.mask, ace.sid});
    } else {
      // One entry is enough when nothing was resolved: the root's Users entry reaches a folder
      // with flags 0x13, acting there and passing on. For a file, or with NO_PROPAGATE, only 0x10
      // remains.
      dacl.push_back({ace.type, folder && propagate ? passOn : Win32::INHERITED_ACE, mapped, sid});
    }
  }
  return dacl;
}

// The stored descriptor; false when there is none (or it cannot be read).
bool ReadStored(const std::string& host, FileSecurityDescriptor& descriptor) {
  std::vector<std::uint8_t> bytes(1024);
  ssize_t size = ::getxattr(host.c_str(), kSecurityName, bytes.data(), bytes.size());
  // ERANGE means the record is longer than 1024 bytes. Its size is then asked for, checked against
  // kMaxStoredSize, and the read repeated; if that fails, the file counts as having no record.
  if (size < 0 && errno == ERANGE) {
    const ssize_t needed = ::getxattr(host.c_str(), kSecurityName, nullptr, 0);
    if (needed <= 0 || static_cast<std::size_t>(needed) > kMaxStoredSize) return false;
    bytes.resize(static_cast<std::size_t>(needed));
    size = ::getxattr(host.c_str(), kSecurityName, bytes.data(), bytes.size());
  }
  // A missing or malformed record isn't an error for the caller, so whatever the parser does to
  // the last error is undone.
  const std::uint32_t saved = GetLastError();
  const bool parsed = size > 0 && ParseSelfRelativeSecurityDescriptor(bytes.data(), static_cast<std::size_t>(size),
                                                                       descriptor);
  SetLastError(saved);
  return parsed;
}

// The owner of files nobody recorded one for.
std::optional<Sid> DefaultOwner() {
  const TokenRef token = OpenProcessToken();
  if (!token) return std::nullopt;
  return token->DefaultOwner();
}

// The DACL the folder at `host` has, stored or by default (its own folder's
// passed on).
std::optional<std::vector<Ace>> FolderDacl(const std::string& host) {
  FileSecurityDescriptor stored;
  // A stored record ends the climb even if it has no DACL; the result is then empty, not the
  // root's list.
  if (ReadStored(host, stored)) return stored.dacl;
  if (host == "/") return RootDacl();
  // Climbs to the nearest record or the root, then applies one step of inheritance per level on
  // the way back: for /a/b without records, the root's list goes through /a and then /b. Nothing
  // computed is saved, so entries without a record follow later changes to the nearest recorded
  // folder above them.
  const std::optional<std::vector<Ace>> parent = FolderDacl(Detail::ParentOf(host));
  if (!parent) return std::nullopt;
  const std::optional<Sid> owner = DefaultOwner();
  return InheritFileDacl(*parent, {}, owner ? *owner : CreateWellKnownSid(WellKnownSid::CreatorOwner), true);
}

std::optional<std::vector<Ace>> InheritedDacl(const std::string& host, std::vector<Ace> explicitAces,
                                              const Sid& owner, bool folder, bool explicitDacl) {
  const std::optional<std::vector<Ace>> parent = host == "/" ? std::nullopt : FolderDacl(Detail::ParentOf(host));
  // No DACL and an empty one differ: in Windows the first lets everyone in, the second no one. An
  // explicit empty list therefore still yields a list.
  if (!parent && !explicitDacl) return std::nullopt;
  return InheritFileDacl(parent ? *parent : std::vector<Ace>{}, std::move(explicitAces), owner, folder);
}

// The host path of an existing file and whether it is a folder; false
// with the last error set.
bool ExistingHost(const wchar_t* path, std::string& host, bool& folder) {
  struct stat st;
  if (!Detail::ExistingHostEntry(path, true, host, st)) return false;
  folder = S_ISDIR(st.st_mode);
  return true;
}

FileSecurityDescriptor Load(const std::string& host, bool folder) {
  FileSecurityDescriptor descriptor;
  if (ReadStored(host, descriptor)) return descriptor;
  descriptor.owner = DefaultOwner();
  if (host == "/") {
    descriptor.dacl = RootDacl();
  } else if (descriptor.owner) {
    // Inheritance needs an owner to put in place of CREATOR OWNER, so below the root a file gets
    // no default DACL without a process token.
    descriptor.dacl = InheritedDacl(host, {}, *descriptor.owner, folder, false);
  }
  return descriptor;
}

bool Store(const std::string& host, const FileSecurityDescriptor& descriptor) {
  const std::vector<std::uint8_t> bytes = MakeSelfRelativeSecurityDescriptor(descriptor);
  // Flags 0 creates the attribute or replaces it as a whole, so the descriptor must hold every
  // part that is to survive.
  if (::setxattr(host.c_str(), kSecurityName, bytes.data(), bytes.size(), 0) == 0) return true;
  SetLastError(errno == ENOTSUP ? Win32::ERROR_NOT_SUPPORTED : Detail::Win32FromErrno(errno));
  return false;
}

}  // namespace

FileSecurityDescriptor FileSecurityOf(const SecurityDescriptor& descriptor) {
  FileSecurityDescriptor parts;
  parts.owner = descriptor.owner;
  parts.dacl = descriptor.dacl;
  return parts;
}

const GenericMapping& FileGenericMapping() noexcept {
  static const GenericMapping mapping{Win32::FILE_GENERIC_READ, Win32::FILE_GENERIC_WRITE,
                                      Win32::FILE_GENERIC_EXECUTE, Win32::FILE_ALL_ACCESS};
  return mapping;
}

bool GetFileSecurityW(const wchar_t* path, std::uint32_t requested, void* buffer, std::uint32_t length,
                      std::uint32_t* needed) {
  if (needed != nullptr) *needed = 0;
  std::string host;
  bool folder = false;
  if (!ExistingHost(path, host, folder)) return false;
  FileSecurityDescriptor descriptor = Load(host, folder);
  if ((requested & Win32::OWNER_SECURITY_INFORMATION) == 0) descriptor.owner.reset();
  if ((requested & Win32::GROUP_SECURITY_INFORMATION) == 0) descriptor.group.reset();
  if ((requested & Win32::DACL_SECURITY_INFORMATION) == 0) {
    descriptor.dacl.reset();
    descriptor.control &= static_cast<std::uint16_t>(~kDaclFlags);
  }
  if ((requested & Win32::SACL_SECURITY_INFORMATION) == 0) {
    descriptor.sacl.reset();
    descriptor.control &= static_cast<std::uint16_t>(~kSaclFlags);
  }
  const std::vector<std::uint8_t> bytes = MakeSelfRelativeSecurityDescriptor(descriptor);
  // Set before the length test, so a call with a null buffer learns the size. With a 120-byte
  // descriptor and length 100 the call fails, needed is 120 and nothing is copied.
  if (needed != nullptr) *needed = static_cast<std::uint32_t>(bytes.size());
  if (buffer == nullptr || length < bytes.size()) {
    SetLastError(Win32::ERROR_INSUFFICIENT_BUFFER);
    return false;
  }
  std::copy(bytes.begin(), bytes.end(), static_cast<std::uint8_t*>(buffer));
  SetLastError(Win32::ERROR_SUCCESS);
  return true;
}

bool SetFileSecurityW(const wchar_t* path, std::uint32_t information, const void* descriptor, std::uint32_t size) {
  FileSecurityDescriptor given;
  if (descriptor == nullptr) {
    SetLastError(Win32::ERROR_INVALID_SECURITY_DESCR);
    return false;
  }
  if (!ParseSelfRelativeSecurityDescriptor(descriptor, size, given)) return false;
  // An owner can be replaced but not removed, while a missing group, DACL or SACL is accepted and
  // clears that part.
  if ((information & Win32::OWNER_SECURITY_INFORMATION) != 0 && !given.owner) {
    SetLastError(Win32::ERROR_INVALID_OWNER);
    return false;
  }
  std::string host;
  bool folder = false;
  if (!ExistingHost(path, host, folder)) return false;
  // For a file without a record this is the computed default, and Store below saves it along with
  // the new part. From then on the file has a record of its own and no longer follows its folder.
  FileSecurityDescriptor current = Load(host, folder);
  if ((information & Win32::OWNER_SECURITY_INFORMATION) != 0) {
    current.owner = given.owner;
    current.control = static_cast<std::uint16_t>((current.control & ~Win32::SE_OWNER_DEFAULTED) |
                                                 (given.control & Win32::SE_OWNER_DEFAULTED));
  }
  if ((information & Win32::GROUP_SECURITY_INFORMATION) != 0) {
    current.group = given.group;
    current.control = static_cast<std::uint16_t>((current.control & ~Win32::SE_GROUP_DEFAULTED) |
                                                 (given.control & Win32::SE_GROUP_DEFAULTED));
  }
  if ((information & Win32::DACL_SECURITY_INFORMATION) != 0) {
    current.dacl = given.dacl;
    // Only the bits of this part come from the caller. With current control 0x0401 and given
    // 0x1000, clearing kDaclFlags (0x1408) leaves 0x0001, and the result is 0x1001.
    current.control = static_cast<std::uint16_t>((current.control & ~kDaclFlags) | (given.control & kDaclFlags));
  }
  if ((information & Win32::SACL_SECURITY_INFORMATION) != 0) {
    current.sacl = given.sacl;
    current.control = static_cast<std::uint16_t>((current.control & ~kSaclFlags) | (given.control & kSaclFlags));
  }
  if ((information & kAllParts) == 0) {
    SetLastError(Win32::ERROR_SUCCESS);
    return true;
  }
  if (!Store(host, current)) return false;
  SetLastError(Win32::ERROR_SUCCESS);
  return true;
}

bool InitializeFileSecurity(const wchar_t* path, const SecurityDescriptor* explicitDescriptor) {
  std::string host;
  bool folder = false;
  if (!ExistingHost(path, host, folder)) return false;
  FileSecurityDescriptor descriptor;
  if (explicitDescriptor != nullptr && explicitDescriptor->owner) {
    descriptor.owner = explicitDescriptor->owner;
  } else if (const TokenRef token = GetEffectiveToken()) {
    descriptor.owner = token->DefaultOwner();
  } else {
    return false;
  }
  const bool explicitDacl = explicitDescriptor != nullptr && explicitDescriptor->dacl.has_value();
  // DefaultOwner asks the process token, while the owner above may come from the effective one or
  // the caller. Only if they agree will a later Load give the same owner; otherwise the record is
  // needed.
  if (!explicitDacl && descriptor.owner == DefaultOwner()) {
    // The default of a file without a record: nothing to keep (a record
    // costs the file a block of the host's).
    SetLastError(Win32::ERROR_SUCCESS);
    return true;
  }
  descriptor.dacl = InheritedDacl(host, explicitDacl ? *explicitDescriptor->dacl : std::vector<Ace>{},
                                  *descriptor.owner, folder, explicitDacl);
  if (!Store(host, descriptor)) return false;
  SetLastError(Win32::ERROR_SUCCESS);
  return true;
}

}  // namespace Platform
