/*
 * Turns a self-relative security descriptor into SDDL text. The bytes are parsed once into owner,
 * group and lists, and the parts picked by the information bits are then written in the order O:,
 * G:, D:, S:. Tables translate numbers into short codes, and a SID or mask without a code is
 * written in its long form instead. The caller's string is assigned only once the whole text is
 * built, so a failed call leaves it as it was.
 */
#include "platform/security/security_descriptor_text.h"

#include <algorithm>
#include <cwchar>
#include <span>
#include <string_view>
#include <utility>

namespace Platform {
namespace {

// One row of the code tables; the names are views of string literals, so a row owns nothing.
struct Named {
  std::uint32_t value;
  std::wstring_view name;
};

// The fixed aliases; those relative to a domain's SID are written in full.
constexpr std::pair<std::wstring_view, std::wstring_view> kSidAliases[] = {
    {L"S-1-1-0", L"WD"},       {L"S-1-3-0", L"CO"},       {L"S-1-3-1", L"CG"},       {L"S-1-3-4", L"OW"},
    {L"S-1-5-2", L"NU"},       {L"S-1-5-4", L"IU"},       {L"S-1-5-6", L"SU"},       {L"S-1-5-7", L"AN"},
    {L"S-1-5-9", L"ED"},       {L"S-1-5-10", L"PS"},      {L"S-1-5-11", L"AU"},      {L"S-1-5-12", L"RC"},
    {L"S-1-5-18", L"SY"},      {L"S-1-5-19", L"LS"},      {L"S-1-5-20", L"NS"},      {L"S-1-5-32-544", L"BA"},
    {L"S-1-5-32-545", L"BU"},  {L"S-1-5-32-546", L"BG"},  {L"S-1-5-32-547", L"PU"},  {L"S-1-5-32-548", L"AO"},
    {L"S-1-5-32-549", L"SO"},  {L"S-1-5-32-550", L"PO"},  {L"S-1-5-32-551", L"BO"},  {L"S-1-5-32-552", L"RE"},
    {L"S-1-5-32-554", L"RU"},  {L"S-1-5-32-555", L"RD"},  {L"S-1-5-32-556", L"NO"},  {L"S-1-16-4096", L"LW"},
    {L"S-1-16-8192", L"ME"},   {L"S-1-16-12288", L"HI"},  {L"S-1-16-16384", L"SI"},
};

// AceString adds only what matches, so a type without a row would print as an empty field. The
// nine rows cover exactly the types that the descriptor parser lets through.
constexpr Named kAceTypes[] = {{Win32::ACCESS_ALLOWED_ACE_TYPE, L"A"},
                               {Win32::ACCESS_DENIED_ACE_TYPE, L"D"},
                               {Win32::SYSTEM_AUDIT_ACE_TYPE, L"AU"},
                               {Win32::SYSTEM_ALARM_ACE_TYPE, L"AL"},
                               {Win32::ACCESS_ALLOWED_OBJECT_ACE_TYPE, L"OA"},
                               {Win32::ACCESS_DENIED_OBJECT_ACE_TYPE, L"OD"},
                               {Win32::SYSTEM_AUDIT_OBJECT_ACE_TYPE, L"OU"},
                               {Win32::SYSTEM_ALARM_OBJECT_ACE_TYPE, L"OL"},
                               {Win32::SYSTEM_MANDATORY_LABEL_ACE_TYPE, L"ML"}};

// In bit order; 0x40 and 0x80 are the audit entries' success and failure.
constexpr Named kAceFlags[] = {{Win32::OBJECT_INHERIT_ACE, L"OI"}, {Win32::CONTAINER_INHERIT_ACE, L"CI"},
                               {Win32::NO_PROPAGATE_INHERIT_ACE, L"NP"}, {Win32::INHERIT_ONLY_ACE, L"IO"},
                               {Win32::INHERITED_ACE, L"ID"},       {0x40, L"SA"},
                               {0x80, L"FA"}};

// Whole masks that have a name of their own.
constexpr Named kMaskNames[] = {{Win32::FILE_ALL_ACCESS, L"FA"}, {Win32::FILE_GENERIC_READ, L"FR"},
                                {Win32::FILE_GENERIC_WRITE, L"FW"}, {Win32::FILE_GENERIC_EXECUTE, L"FX"},
                                {0xF003F, L"KA"}, {0x20019, L"KR"}, {0x20006, L"KW"}};

// Rights by bit, in bit order: the directory's, the standard and the generic ones.
constexpr Named kRightNames[] = {
    {0x1, L"CC"},        {0x2, L"DC"},         {0x4, L"LC"},         {0x8, L"SW"},         {0x10, L"RP"},
    {0x20, L"WP"},       {0x40, L"DT"},        {0x80, L"LO"},        {0x100, L"CR"},
    {Win32::DELETE, L"SD"},                    {Win32::READ_CONTROL, L"RC"},
    {Win32::WRITE_DAC, L"WD"},                 {Win32::WRITE_OWNER, L"WO"},
    {Win32::GENERIC_ALL, L"GA"},               {Win32::GENERIC_EXECUTE, L"GX"},
    {Win32::GENERIC_WRITE, L"GW"},             {Win32::GENERIC_READ, L"GR"},
};

// A label's mask is its policy: no writing, reading or executing up.
constexpr Named kLabelPolicies[] = {{0x1, L"NW"}, {0x2, L"NR"}, {0x4, L"NX"}};

// The lookup compares the text form, so the table must spell SIDs just as SidToText writes them.
// S-1-5-32-544 comes back as BA, while a SID without a row comes back in full.
std::wstring SidString(const Sid& sid) {
  const std::wstring text = SidToText(sid);
  for (const auto& [full, alias] : kSidAliases)
    if (text == full) return std::wstring(alias);
  return text;
}

// Tries three spellings in turn: one name for the whole mask, a run of two-letter names for its
// bits, and plain hex when some bit has no name.
std::wstring RightsString(std::uint8_t type, std::uint32_t mask) {
  const bool label = type == Win32::SYSTEM_MANDATORY_LABEL_ACE_TYPE;
  // Whole names must come before the bits: 0x20019 is KR here, but would be spelled CCSWRPRC bit
  // by bit. A label's mask holds policy bits, so these names do not apply to it.
  for (const Named& whole : kMaskNames)
    if (!label && mask == whole.value) return std::wstring(whole.name);
  std::wstring names;
  // Collects what has no name yet; each named bit is struck off in the loop.
  std::uint32_t left = mask;
  // The low bits mean different things in a label: 0x1 is NW there and CC elsewhere. The table's
  // order is also the order of the names in the text.
  for (const Named& right : label ? std::span<const Named>(kLabelPolicies) : std::span<const Named>(kRightNames)) {
    if ((mask & right.value) == 0) continue;
    names += right.name;
    left &= ~right.value;
  }
  // A single unnamed bit sends the whole mask to hex, since a partial list of names would lose it:
  // 0x100001 has CC for its lowest bit but is written as 0x100001. A zero mask gives an empty
  // field.
  if (left == 0) return names;
  wchar_t hex[16];
  std::swprintf(hex, 16, L"0x%x", mask);
  return hex;
}

// "bf967aba-0de6-11d0-a285-00aa003049e2"; empty when there is none.
std::wstring GuidString(const std::optional<ObjectTypeGuid>& guid) {
  if (!guid) return {};
  const ObjectTypeGuid& b = *guid;
  wchar_t text[40];
  // The first three groups are stored with their low byte first, so their bytes are printed in
  // reverse; the last eight bytes are printed as stored. The text takes 36 characters and a
  // terminator, which fits the buffer.
  std::swprintf(text, 40, L"%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[3], b[2], b[1],
                b[0], b[5], b[4], b[7], b[6], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return text;
}

// Writes the six fields type, flags, rights, object GUID, inherited object GUID and SID. Empty
// fields keep their semicolons, so full file access for everyone reads (A;;FA;;;WD).
std::wstring AceString(const Ace& ace) {
  std::wstring text = L"(";
  for (const Named& type : kAceTypes)
    if (ace.type == type.value) text += type.name;
  text += L';';
  for (const Named& flag : kAceFlags)
    if ((ace.flags & flag.value) != 0) text += flag.name;
  return text + L';' + RightsString(ace.type, ace.mask) + L';' + GuidString(ace.objectType) + L';' +
         GuidString(ace.inheritedObjectType) + L';' + SidString(ace.sid) + L')';
}

// The list's flags (when `flags`) and those of its entries `wanted` keeps.
template <class Wanted>
std::wstring AclString(const std::vector<Ace>& acl, std::uint16_t control, bool flags, std::uint16_t protectedFlag,
                       std::uint16_t autoInheritedFlag, Wanted wanted) {
  std::wstring text;
  // With both bits set the text starts with PAI, before the first entry's parenthesis.
  if (flags && (control & protectedFlag) != 0) text += L"P";
  if (flags && (control & autoInheritedFlag) != 0) text += L"AI";
  for (const Ace& ace : acl)
    if (wanted(ace)) text += AceString(ace);
  return text;
}

bool IsLabel(const Ace& ace) { return ace.type == Win32::SYSTEM_MANDATORY_LABEL_ACE_TYPE; }

}  // namespace

bool ConvertSecurityDescriptorToStringSecurityDescriptorW(const void* descriptor, std::size_t size,
                                                          std::uint32_t revision, std::uint32_t information,
                                                          std::wstring& text) {
  if (revision != Win32::SDDL_REVISION_1) {
    SetLastError(Win32::ERROR_UNKNOWN_REVISION);
    return false;
  }
  FileSecurityDescriptor parts;
  // The parser has already set the last error when it returns false, so nothing is added here.
  if (!ParseSelfRelativeSecurityDescriptor(descriptor, size, parts)) return false;
  std::wstring result;
  // A part that was asked for but is not in the descriptor is left out without an error.
  if ((information & Win32::OWNER_SECURITY_INFORMATION) != 0 && parts.owner) result += L"O:" + SidString(*parts.owner);
  if ((information & Win32::GROUP_SECURITY_INFORMATION) != 0 && parts.group) result += L"G:" + SidString(*parts.group);
  // An empty list still writes its D:, whereas no list writes nothing.
  if ((information & Win32::DACL_SECURITY_INFORMATION) != 0 && parts.dacl) {
    result += L"D:" + AclString(*parts.dacl, parts.control, true, Win32::SE_DACL_PROTECTED,
                                Win32::SE_DACL_AUTO_INHERITED, [](const Ace&) { return true; });
  }
  // The label lives in the SACL but is asked for on its own.
  const bool audit = (information & Win32::SACL_SECURITY_INFORMATION) != 0;
  const bool label = (information & Win32::LABEL_SECURITY_INFORMATION) != 0;
  // When the audit part is asked for, S: appears even for an empty list; when only the label is
  // asked for, it appears only if there is a label entry.
  if (parts.sacl && (audit || (label && std::any_of(parts.sacl->begin(), parts.sacl->end(), IsLabel)))) {
    // The list's own flags go with the audit part, so a request for the label alone omits them.
    // The filter ties each entry to the bit that asked for it: label entries need the label bit,
    // the others need the audit bit.
    result += L"S:" + AclString(*parts.sacl, parts.control, audit, Win32::SE_SACL_PROTECTED,
                                Win32::SE_SACL_AUTO_INHERITED,
                                [&](const Ace& ace) { return IsLabel(ace) ? label : audit; });
  }
  text = std::move(result);
  return true;
}

}  // namespace Platform
