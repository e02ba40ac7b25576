/*
 * Decides what a token may do with an object, derives a child's DACL from its parent's, and stores
 * DACLs as compact text. Generic rights are mapped to the object's own before any comparison, so
 * requests and entries speak of the same bits. The check walks the list in order and the first
 * matching entry settles each right, which is why the order InheritDacl produces matters.
 */
#include "platform/security/token_access.h"

#include <charconv>
#include <cstdio>

namespace Platform {
namespace {

// An unknown name gives 0, which is below the first LUID in use.
std::uint64_t PrivilegeLuid(const wchar_t* name) {
  std::uint64_t luid = 0;
  LookupPrivilegeValue(name, luid);
  return luid;
}

// Takes the next ':'-separated field.
std::string_view NextField(std::string_view& text, char separator) {
  const auto at = text.find(separator);
  const std::string_view field = text.substr(0, at);
  // After the last field the text becomes empty, which ends the loop in TextToDacl.
  text = at == std::string_view::npos ? std::string_view() : text.substr(at + 1);
  return field;
}

// The whole field must be the number: 0x1f gives 31, while 31x is refused.
bool ParseUnsigned(std::string_view text, std::uint64_t limit, std::uint64_t& value) {
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && text[1] == 'x') {
    base = 16;
    text.remove_prefix(2);
  }
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return ec == std::errc() && ptr == text.data() + text.size() && !text.empty() && value <= limit;
}

}  // namespace

// Replaces each generic bit with the object's rights for it; the other bits pass through
// unchanged.
std::uint32_t MapGenericMask(std::uint32_t mask, const GenericMapping& mapping) noexcept {
  std::uint32_t mapped = mask & ~(Win32::GENERIC_READ | Win32::GENERIC_WRITE |
                                  Win32::GENERIC_EXECUTE | Win32::GENERIC_ALL);
  if (mask & Win32::GENERIC_READ) mapped |= mapping.read;
  if (mask & Win32::GENERIC_WRITE) mapped |= mapping.write;
  if (mask & Win32::GENERIC_EXECUTE) mapped |= mapping.execute;
  if (mask & Win32::GENERIC_ALL) mapped |= mapping.all;
  return mapped;
}

// Returns a Win32 error code rather than a bool, with ERROR_SUCCESS for access. Rights from
// privileges and ownership are collected first, then the DACL is applied.
std::uint32_t AccessCheck(const SecurityDescriptor& sd, const AccessToken& token,
                          std::uint32_t desired, const GenericMapping& mapping,
                          std::uint32_t& granted) {
  // Looked up once, on the first call, and kept for the life of the process.
  static const std::uint64_t kTakeOwnership = PrivilegeLuid(L"SeTakeOwnershipPrivilege");
  static const std::uint64_t kSecurity = PrivilegeLuid(L"SeSecurityPrivilege");

  desired = MapGenericMask(desired, mapping);
  // A way of asking, not a right, so it is taken out before bits are compared.
  const bool maximum = (desired & Win32::MAXIMUM_ALLOWED) != 0;
  desired &= ~Win32::MAXIMUM_ALLOWED;
  const std::uint32_t everything = mapping.all | Win32::ACCESS_SYSTEM_SECURITY;

  std::uint32_t allowed = 0;
  // Without the privilege the check ends here with an error of its own, before any entry is read.
  if (desired & Win32::ACCESS_SYSTEM_SECURITY) {
    if (!token.IsPrivilegeEnabled(kSecurity)) return Win32::ERROR_PRIVILEGE_NOT_HELD;
    allowed |= Win32::ACCESS_SYSTEM_SECURITY;
  }
  // The privilege and the ownership only matter when their rights are asked
  // for (or all are).
  if ((maximum || (desired & Win32::WRITE_OWNER) != 0) && token.IsPrivilegeEnabled(kTakeOwnership))
    allowed |= Win32::WRITE_OWNER;
  constexpr std::uint32_t kOwnerRights = Win32::READ_CONTROL | Win32::WRITE_DAC;
  // The owner gets these two rights before the list is walked, so a denying entry cannot take them
  // away.
  if ((maximum || (desired & kOwnerRights) != 0) && sd.owner && token.IsMember(*sd.owner)) allowed |= kOwnerRights;

  std::uint32_t denied = 0;
  // No DACL grants everything the mapping has, while an empty one adds nothing to what was
  // collected above.
  if (!sd.dacl) {
    allowed |= mapping.all;
  } else {
    for (const Ace& ace : *sd.dacl) {
      // Once everything asked for is allowed, later entries cannot deny it.
      if (!maximum && (desired & ~allowed) == 0) break;
      // Such entries are there only to be passed on to children.
      if (ace.flags & Win32::INHERIT_ONLY_ACE) continue;
      // Rights already allowed are dropped, so a denial works only on what is still open: after an
      // entry allowing 0x1, one denying 0x3 takes only 0x2.
      const std::uint32_t mask = MapGenericMask(ace.mask, mapping) & ~allowed;
      if (ace.type == Win32::ACCESS_DENIED_ACE_TYPE) {
        if (token.MatchesForDeny(ace.sid)) denied |= mask;
      } else if (ace.type == Win32::ACCESS_ALLOWED_ACE_TYPE) {
        // The reverse case: a right denied by an earlier entry stays denied.
        if (token.IsMember(ace.sid)) allowed |= mask & ~denied;
      }
    }
  }

  if (maximum) {
    // Bits that the mapping does not know are cut off, and those asked for by name are put back.
    granted = (allowed & everything) | desired;
    return (desired & ~allowed) == 0 && granted != 0 ? Win32::ERROR_SUCCESS
                                                     : Win32::ERROR_ACCESS_DENIED;
  }
  // All or nothing: asking for 0x3 with only 0x1 allowed leaves 0x2 and is refused.
  if ((desired & ~allowed) != 0) return Win32::ERROR_ACCESS_DENIED;
  granted = desired;
  return Win32::ERROR_SUCCESS;
}

std::vector<Ace> InheritDacl(const std::vector<Ace>& parentDacl, const std::vector<Ace>& explicitAces,
                             const Sid& owner, const GenericMapping& mapping) {
  static const Sid kCreatorOwner = CreateWellKnownSid(WellKnownSid::CreatorOwner);
  // The explicit entries go first, so AccessCheck lets them decide before the inherited ones.
  std::vector<Ace> dacl = explicitAces;
  for (const Ace& ace : parentDacl) {
    // An entry without the container bit stays with the parent.
    if ((ace.flags & Win32::CONTAINER_INHERIT_ACE) == 0) continue;
    const bool propagate = (ace.flags & Win32::NO_PROPAGATE_INHERIT_ACE) == 0;
    // The creator-owner SID only stands for whoever creates the child, so one parent entry can
    // become two: one for the real owner and one for later generations.
    if (ace.sid == kCreatorOwner) {
      // Effective for the new owner; the placeholder passes on unchanged.
      dacl.push_back({ace.type, Win32::INHERITED_ACE, MapGenericMask(ace.mask, mapping), owner});
      if (propagate)
        dacl.push_back({ace.type,
                        static_cast<std::uint8_t>(Win32::CONTAINER_INHERIT_ACE | Win32::INHERIT_ONLY_ACE |
                                                  Win32::INHERITED_ACE),
                        ace.mask, ace.sid});
      continue;
    }
    Ace child = ace;
    // Dropping the inherit-only bit makes the entry take effect on the child: container plus
    // inherit-only, 0x0A, becomes container plus inherited, 0x12. Without propagation only 0x10 is
    // left, so it goes no further.
    child.flags = propagate ? static_cast<std::uint8_t>((ace.flags & (Win32::CONTAINER_INHERIT_ACE |
                                                                      Win32::OBJECT_INHERIT_ACE)) |
                                                        Win32::INHERITED_ACE)
                            : Win32::INHERITED_ACE;
    dacl.push_back(std::move(child));
  }
  return dacl;
}

// Adds up the size without building the bytes: 20 for the header, 8 for the list and 8 for each
// entry before its SID. An owner and one entry with 12-byte SIDs give 20 + 12 + 8 + 8 + 12 = 60.
std::uint32_t SecurityDescriptorBinarySize(const SecurityDescriptor& sd) noexcept {
  std::size_t size = 20;
  if (sd.owner) size += sd.owner->BinarySize();
  if (sd.dacl) {
    size += 8;
    for (const Ace& ace : *sd.dacl) size += 8 + ace.sid.BinarySize();
  }
  return static_cast<std::uint32_t>(size);
}

// An entry allowing 0x1 to everyone reads 0:0:0x1:S-1-1-0, and an empty list gives an empty text.
std::string DaclToText(const std::vector<Ace>& dacl) {
  std::string text;
  char buffer[48];
  for (const Ace& ace : dacl) {
    if (!text.empty()) text += ';';
    std::snprintf(buffer, sizeof buffer, "%u:%u:0x%x:", unsigned{ace.type}, unsigned{ace.flags},
                  ace.mask);
    text += buffer;
    text += SidToNarrowText(ace.sid);
  }
  return text;
}

// Reads what DaclToText writes; an empty text is an empty list and succeeds. One bad entry fails
// the whole text and leaves `dacl` as it was.
bool TextToDacl(std::string_view text, std::vector<Ace>& dacl) {
  std::vector<Ace> parsed;
  while (!text.empty()) {
    std::string_view entry = NextField(text, ';');
    Ace ace;
    std::uint64_t type = 0, flags = 0, mask = 0;
    // The calls must run in this order, as each takes its field off the front of `entry`; what is
    // left after the third is the SID.
    if (!ParseUnsigned(NextField(entry, ':'), 255, type) ||
        !ParseUnsigned(NextField(entry, ':'), 255, flags) ||
        !ParseUnsigned(NextField(entry, ':'), 0xFFFFFFFFu, mask) || !NarrowTextToSid(entry, ace.sid))
      return false;
    ace.type = static_cast<std::uint8_t>(type);
    ace.flags = static_cast<std::uint8_t>(flags);
    ace.mask = static_cast<std::uint32_t>(mask);
    parsed.push_back(std::move(ace));
  }
  dacl = std::move(parsed);
  return true;
}

}  // namespace Platform
