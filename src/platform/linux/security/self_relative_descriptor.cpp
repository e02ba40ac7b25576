/*
 * Writes and reads the self-relative binary form of a security descriptor, a fixed header whose
 * offsets lead to the SIDs and access lists behind it. The writer appends to one growing vector
 * and goes back to fill in sizes, offsets and control bits once they are known. The reader checks
 * lengths against the room left before it reads what they cover, and builds a separate result that
 * reaches the caller only when all parts were good. Its last error tells a bad header, a bad SID
 * and a bad list apart.
 */
#include "platform/security/self_relative_descriptor.h"

#include "platform/linux/system/little_endian.h"

namespace Platform {
namespace {

using Detail::Get16;
using Detail::Get32;
using Detail::Put16;
using Detail::Put32;

// Revision at 0, control bits at 2, then four offsets of four bytes each: owner at 4, group at 8,
// SACL at 12 and DACL at 16.
constexpr std::size_t kHeaderSize = 20;
// Revision at 0, the list's size in bytes at 2 and its entry count at 4.
constexpr std::size_t kAclHeaderSize = 8;
constexpr std::size_t kAceFixedSize = 8;  // header and mask
constexpr std::uint8_t kAclRevision = 2;
constexpr std::uint8_t kAclRevisionDs = 4;
constexpr std::size_t kGuidSize = std::tuple_size_v<ObjectTypeGuid>;
// The control bits that pass between the struct and the bytes. The self-relative and present bits
// are left out because the writer sets them itself from what it writes.
constexpr std::uint16_t kPartFlags = Win32::SE_OWNER_DEFAULTED | Win32::SE_GROUP_DEFAULTED |
                                     Win32::SE_DACL_DEFAULTED | Win32::SE_SACL_DEFAULTED |
                                     Win32::SE_DACL_AUTO_INHERITED | Win32::SE_SACL_AUTO_INHERITED |
                                     Win32::SE_DACL_PROTECTED | Win32::SE_SACL_PROTECTED;

// Takes 8 bytes plus 4 for each sub-authority, so S-1-5-32-544 takes 16.
void AppendSid(std::vector<std::uint8_t>& out, const Sid& sid) {
  out.push_back(sid.revision);
  out.push_back(static_cast<std::uint8_t>(sid.subAuthorities.size()));
  out.insert(out.end(), sid.authority.begin(), sid.authority.end());
  for (std::uint32_t sub : sid.subAuthorities) {
    // The vector must grow first, because Put32 writes at a position that already exists.
    out.resize(out.size() + 4);
    Put32(out, out.size() - 4, sub);
  }
}

// Relies on the four object types having consecutive numbers.
bool IsObjectAce(std::uint8_t type) {
  return type >= Win32::ACCESS_ALLOWED_OBJECT_ACE_TYPE && type <= Win32::SYSTEM_ALARM_OBJECT_ACE_TYPE;
}

bool IsKnownAce(std::uint8_t type) {
  return type <= Win32::SYSTEM_ALARM_ACE_TYPE || IsObjectAce(type) || type == Win32::SYSTEM_MANDATORY_LABEL_ACE_TYPE;
}

// An object entry's GUIDs, preceded by the field saying which are present.
void AppendObjectTypes(std::vector<std::uint8_t>& out, const Ace& ace) {
  // Reserves the presence field ahead of the GUIDs and fills it at the end. The place is kept as
  // an index, which stays good when the inserts move the vector's storage.
  const std::size_t at = out.size();
  out.resize(at + 4);
  std::uint32_t present = 0;
  if (ace.objectType) {
    present |= Win32::ACE_OBJECT_TYPE_PRESENT;
    out.insert(out.end(), ace.objectType->begin(), ace.objectType->end());
  }
  if (ace.inheritedObjectType) {
    present |= Win32::ACE_INHERITED_OBJECT_TYPE_PRESENT;
    out.insert(out.end(), ace.inheritedObjectType->begin(), ace.inheritedObjectType->end());
  }
  Put32(out, at, present);
}

void AppendAcl(std::vector<std::uint8_t>& out, const std::vector<Ace>& acl) {
  const std::size_t start = out.size();
  // The new bytes are zero, so the reserved ones at 1, 6 and 7 need no further writing.
  out.resize(start + kAclHeaderSize);
  out[start] = kAclRevision;
  for (const Ace& ace : acl) {
    const std::size_t at = out.size();
    out.resize(at + kAceFixedSize);
    out[at] = ace.type;
    out[at + 1] = ace.flags;
    Put32(out, at + 4, ace.mask);
    if (IsObjectAce(ace.type)) {
      // One object entry is enough to raise the revision of the whole list.
      out[start] = kAclRevisionDs;
      AppendObjectTypes(out, ace);
    }
    AppendSid(out, ace.sid);
    // The size is known only after the SID is in place: a plain entry for S-1-1-0 is 8 + 12 = 20
    // bytes.
    Put16(out, at + 2, static_cast<std::uint32_t>(out.size() - at));
  }
  // Counts the header too, so a list with just that 20-byte entry has size 28.
  Put16(out, start + 2, static_cast<std::uint32_t>(out.size() - start));
  Put16(out, start + 4, static_cast<std::uint32_t>(acl.size()));
}

// A SID at most `room` bytes long.
bool ReadSid(const std::uint8_t* p, std::size_t room, Sid& sid) {
  // The order of the tests matters: the first makes it legal to read the revision and count, and
  // the count then gives the full length needed, such as 16 bytes for two sub-authorities.
  if (room < 8 || p[0] != 1 || p[1] > kSidMaxSubAuthorities || room < 8 + 4u * p[1]) return false;
  sid.revision = p[0];
  std::copy(p + 2, p + 8, sid.authority.begin());
  sid.subAuthorities.resize(p[1]);
  for (std::size_t i = 0; i < sid.subAuthorities.size(); ++i) sid.subAuthorities[i] = Get32(p + 8 + 4 * i);
  return true;
}

// The GUIDs of an object entry of `size` bytes; `at` moves past them.
bool ReadObjectTypes(const std::uint8_t* ace, std::size_t size, std::size_t& at, Ace& entry) {
  if (size - at < 4) return false;
  const std::uint32_t present = Get32(ace + at);
  at += 4;
  // A GUID whose flag is clear counts as success, leaves the optional empty and does not move
  // `at`.
  auto read = [&](std::uint32_t flag, std::optional<ObjectTypeGuid>& guid) {
    if ((present & flag) == 0) return true;
    if (size - at < kGuidSize) return false;
    guid.emplace();
    std::copy(ace + at, ace + at + kGuidSize, guid->begin());
    at += kGuidSize;
    return true;
  };
  // The object type comes first in the bytes, so it must be read first. With both present, `at`
  // goes from 8 past the flags and two GUIDs to 44.
  return read(Win32::ACE_OBJECT_TYPE_PRESENT, entry.objectType) &&
         read(Win32::ACE_INHERITED_OBJECT_TYPE_PRESENT, entry.inheritedObjectType);
}

bool ReadAcl(const std::uint8_t* p, std::size_t room, std::vector<Ace>& acl) {
  if (room < kAclHeaderSize || (p[0] != kAclRevision && p[0] != kAclRevisionDs)) return false;
  const std::size_t aclSize = Get16(p + 2);
  const std::size_t count = Get16(p + 4);
  // From here on the list's own size is the bound, and bytes of `room` beyond it are ignored.
  if (aclSize < kAclHeaderSize || aclSize > room) return false;
  std::size_t at = kAclHeaderSize;
  // On failure the list may hold the entries read so far, which is why aclAt passes a local one.
  acl.clear();
  for (std::size_t i = 0; i < count; ++i) {
    // `at` never passes aclSize, because each entry was checked against the rest, so the
    // subtraction cannot wrap. A count larger than the entries that fit ends here.
    if (aclSize - at < kAceFixedSize) return false;
    const std::uint8_t* ace = p + at;
    const std::size_t aceSize = Get16(ace + 2);
    // The smallest entry is 16 bytes: the fixed part and a SID without sub-authorities.
    if (aceSize < kAceFixedSize + 8 || aceSize % 4 != 0 || aceSize > aclSize - at) return false;
    // An unknown type fails the whole list; skipping it could hide a denial.
    if (!IsKnownAce(ace[0])) return false;
    Ace entry;
    entry.type = ace[0];
    entry.flags = ace[1];
    entry.mask = Get32(ace + 4);
    std::size_t sidAt = kAceFixedSize;
    if (IsObjectAce(entry.type) && !ReadObjectTypes(ace, aceSize, sidAt, entry)) return false;
    if (!ReadSid(ace + sidAt, aceSize - sidAt, entry.sid)) return false;
    acl.push_back(std::move(entry));
    // Moves by the declared size rather than by what was read, so spare bytes after the SID are
    // passed over.
    at += aceSize;
  }
  return true;
}

// The part at `offset`; false when it does not lie inside the descriptor.
bool PartAt(std::size_t offset, std::size_t size, std::size_t& room) {
  if (offset < kHeaderSize || offset >= size) return false;
  room = size - offset;
  return true;
}

bool Fail(std::uint32_t error) {
  SetLastError(error);
  return false;
}

}  // namespace

std::vector<std::uint8_t> MakeSelfRelativeSecurityDescriptor(const FileSecurityDescriptor& descriptor) {
  std::vector<std::uint8_t> out(kHeaderSize, 0);
  // Other bits in the caller's control are dropped; the present bits are added as the lists are
  // written.
  std::uint32_t control = Win32::SE_SELF_RELATIVE | (descriptor.control & kPartFlags);
  out[0] = 1;
  if (descriptor.owner) {
    // The offset is the size before the append. The owner thus lands at 20, and after a 12-byte
    // owner such as S-1-5-18 the group lands at 32. A missing part keeps offset zero.
    Put32(out, 4, static_cast<std::uint32_t>(out.size()));
    AppendSid(out, *descriptor.owner);
  }
  if (descriptor.group) {
    Put32(out, 8, static_cast<std::uint32_t>(out.size()));
    AppendSid(out, *descriptor.group);
  }
  if (descriptor.sacl) {
    control |= Win32::SE_SACL_PRESENT;
    Put32(out, 12, static_cast<std::uint32_t>(out.size()));
    AppendAcl(out, *descriptor.sacl);
  }
  if (descriptor.dacl) {
    control |= Win32::SE_DACL_PRESENT;
    Put32(out, 16, static_cast<std::uint32_t>(out.size()));
    AppendAcl(out, *descriptor.dacl);
  }
  // Written last, when the present bits have been gathered.
  Put16(out, 2, control);
  return out;
}

bool ParseSelfRelativeSecurityDescriptor(const void* data, std::size_t size, FileSecurityDescriptor& descriptor) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  if (bytes == nullptr || size < kHeaderSize || bytes[0] != 1) return Fail(Win32::ERROR_INVALID_SECURITY_DESCR);
  const std::uint32_t control = Get16(bytes + 2);
  if ((control & Win32::SE_SELF_RELATIVE) == 0) return Fail(Win32::ERROR_INVALID_SECURITY_DESCR);
  FileSecurityDescriptor parsed;
  parsed.control = static_cast<std::uint16_t>(control & kPartFlags);
  std::size_t room = 0;
  auto sidAt = [&](std::size_t headerAt, std::optional<Sid>& sid) {
    const std::size_t offset = Get32(bytes + headerAt);
    // Offset zero means that the descriptor has no such SID, which is not an error.
    if (offset == 0) return true;
    Sid read;
    if (!PartAt(offset, size, room) || !ReadSid(bytes + offset, room, read)) return false;
    sid = std::move(read);
    return true;
  };
  // A present ACL at offset 0 is the null ACL: no list at all.
  auto aclAt = [&](std::size_t headerAt, std::uint16_t presentFlag, std::optional<std::vector<Ace>>& acl) {
    const std::size_t offset = Get32(bytes + headerAt);
    if ((control & presentFlag) == 0 || offset == 0) return true;
    std::vector<Ace> read;
    if (!PartAt(offset, size, room) || !ReadAcl(bytes + offset, room, read)) return false;
    acl = std::move(read);
    return true;
  };
  if (!sidAt(4, parsed.owner) || !sidAt(8, parsed.group)) return Fail(Win32::ERROR_INVALID_SID);
  if (!aclAt(12, Win32::SE_SACL_PRESENT, parsed.sacl) || !aclAt(16, Win32::SE_DACL_PRESENT, parsed.dacl)) {
    return Fail(Win32::ERROR_INVALID_ACL);
  }
  descriptor = std::move(parsed);
  return true;
}

// Parses the whole descriptor, so a malformed list fails the call even though only the owner is
// wanted. A descriptor without an owner succeeds and empties `owner`; on failure neither output is
// touched.
bool GetSecurityDescriptorOwner(const void* descriptor, std::size_t size, std::optional<Sid>& owner,
                                bool& defaulted) {
  FileSecurityDescriptor parts;
  if (!ParseSelfRelativeSecurityDescriptor(descriptor, size, parts)) return false;
  owner = std::move(parts.owner);
  defaulted = (parts.control & Win32::SE_OWNER_DEFAULTED) != 0;
  return true;
}

}  // namespace Platform
