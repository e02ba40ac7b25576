/*
 * Checks how a security descriptor is written as SDDL text. Each test builds a
 * FileSecurityDescriptor, turns it into self-relative bytes and has those converted, mostly
 * through Sddl, which also expects the conversion to succeed. The cases cover the choice of parts,
 * the spelling of access rights, object entries and the integrity label, and input that must be
 * refused.
 */
#include "platform/security/security_descriptor_text.h"

#include <gtest/gtest.h>

using namespace Platform;
using namespace Platform::Win32;

namespace {

// The label has a flag of its own, although its entry is kept in the SACL, so both flags are
// needed to get all of that list.
constexpr std::uint32_t kEveryPart = OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION |
                                     DACL_SECURITY_INFORMATION | SACL_SECURITY_INFORMATION |
                                     LABEL_SECURITY_INFORMATION;

Sid SidOf(const wchar_t* text) {
  Sid sid;
  EXPECT_TRUE(TextToSid(text, sid)) << text;
  return sid;
}

std::wstring Sddl(const FileSecurityDescriptor& descriptor, std::uint32_t information = kEveryPart) {
  const std::vector<std::uint8_t> bytes = MakeSelfRelativeSecurityDescriptor(descriptor);
  std::wstring text;
  EXPECT_TRUE(ConvertSecurityDescriptorToStringSecurityDescriptorW(bytes.data(), bytes.size(), SDDL_REVISION_1,
                                                                   information, text));
  return text;
}

TEST(SecurityDescriptorText, PartsInOrderAndOnlyThoseAskedFor) {
  FileSecurityDescriptor descriptor;
  // Protected gives P and auto-inherited gives AI, so the DACL starts with PAI and the SACL, which
  // has only the second, with AI.
  descriptor.control = SE_DACL_PROTECTED | SE_DACL_AUTO_INHERITED | SE_SACL_AUTO_INHERITED;
  descriptor.owner = SidOf(L"S-1-5-32-544");
  descriptor.group = SidOf(L"S-1-5-21-1-2-3-513");
  descriptor.dacl = std::vector<Ace>{
      {ACCESS_ALLOWED_ACE_TYPE, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE | INHERITED_ACE, FILE_ALL_ACCESS,
       SidOf(L"S-1-5-18")},
      {ACCESS_DENIED_ACE_TYPE, NO_PROPAGATE_INHERIT_ACE | INHERIT_ONLY_ACE, GENERIC_WRITE, SidOf(L"S-1-5-32-546")}};
  // Here 0x80 is in the flags field and comes out as FA, failed access, while FA in the rights
  // field of the first DACL entry means full file access.
  descriptor.sacl = std::vector<Ace>{{SYSTEM_ALARM_ACE_TYPE, 0x80, DELETE, SidOf(L"S-1-1-0")}};
  EXPECT_EQ(L"O:BAG:S-1-5-21-1-2-3-513D:PAI(A;OICIID;FA;;;SY)(D;NPIO;GW;;;BG)S:AI(AL;FA;SD;;;WD)",
            Sddl(descriptor));
  EXPECT_EQ(L"D:PAI(A;OICIID;FA;;;SY)(D;NPIO;GW;;;BG)", Sddl(descriptor, DACL_SECURITY_INFORMATION));
  EXPECT_EQ(L"O:BAG:S-1-5-21-1-2-3-513", Sddl(descriptor, OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION));
  // An empty DACL grants nothing and is written; no DACL is not.
  EXPECT_EQ(L"D:", Sddl(FileSecurityDescriptor{0, std::nullopt, std::nullopt, std::vector<Ace>{}, std::nullopt}));
  EXPECT_EQ(L"", Sddl(FileSecurityDescriptor{}));
}

TEST(SecurityDescriptorText, RightsByWholeNameByBitsOrInHex) {
  // A mask with a name of its own gets that name; otherwise its bits are named from the lowest up.
  // 0xF01FF has no such name, so its nine low bits give CC to CR and the four high ones SD, RC, WD
  // and WO. One bit without a name turns the whole mask into hex.
  struct Case {
    std::uint32_t mask;
    const wchar_t* rights;
  } cases[] = {
      {FILE_GENERIC_READ, L"FR"},
      {FILE_GENERIC_EXECUTE, L"FX"},
      {0x20019, L"KR"},
      {0xF003F, L"KA"},
      {0xF01FF, L"CCDCLCSWRPWPDTLOCRSDRCWDWO"},
      {GENERIC_READ | GENERIC_EXECUTE, L"GXGR"},
      {0x1200A9, L"0x1200a9"},  // SYNCHRONIZE has no name of its own
      {0, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    FileSecurityDescriptor descriptor;
    descriptor.dacl = std::vector<Ace>{{ACCESS_ALLOWED_ACE_TYPE, 0, c.mask, SidOf(L"S-1-5-11")}};
    EXPECT_EQ(std::wstring(L"D:(A;;") + c.rights + L";;;AU)", Sddl(descriptor, DACL_SECURITY_INFORMATION));
  }
}

// "ab721a53-1e2f-11d0-9819-00aa0040529b" and "bf967aba-0de6-11d0-a285-00aa003049e2" as stored.
constexpr ObjectTypeGuid kChangePassword = {0x53, 0x1a, 0x72, 0xab, 0x2f, 0x1e, 0xd0, 0x11,
                                            0x98, 0x19, 0x00, 0xaa, 0x00, 0x40, 0x52, 0x9b};
// The first three groups are stored low byte first, so bf967aba becomes ba 7a 96 bf, and the last
// eight bytes stay in reading order.
constexpr ObjectTypeGuid kUserClass = {0xba, 0x7a, 0x96, 0xbf, 0xe6, 0x0d, 0xd0, 0x11,
                                       0xa2, 0x85, 0x00, 0xaa, 0x00, 0x30, 0x49, 0xe2};

TEST(SecurityDescriptorText, DirectoryEntriesWithObjectTypesAndTheLabel) {
  FileSecurityDescriptor descriptor;
  // The four entries have the object type only, the inherited type only, both and neither; an
  // absent one leaves its field empty but keeps the semicolon.
  descriptor.dacl = std::vector<Ace>{
      {ACCESS_ALLOWED_OBJECT_ACE_TYPE, 0, 0x100, SidOf(L"S-1-1-0"), kChangePassword, std::nullopt},
      {ACCESS_DENIED_OBJECT_ACE_TYPE, CONTAINER_INHERIT_ACE | INHERIT_ONLY_ACE, 0x20, SidOf(L"S-1-5-10"),
       std::nullopt, kUserClass},
      {ACCESS_ALLOWED_OBJECT_ACE_TYPE, 0, 0x10, SidOf(L"S-1-5-11"), kChangePassword, kUserClass},
      {ACCESS_ALLOWED_OBJECT_ACE_TYPE, 0, 0x10, SidOf(L"S-1-5-11")},
  };
  descriptor.sacl = std::vector<Ace>{
      {SYSTEM_AUDIT_OBJECT_ACE_TYPE, 0x80, 0x20, SidOf(L"S-1-1-0"), kUserClass, std::nullopt},
      {SYSTEM_MANDATORY_LABEL_ACE_TYPE, 0, 0x1 | 0x4, SidOf(L"S-1-16-12288")},
  };
  const std::vector<std::uint8_t> bytes = MakeSelfRelativeSecurityDescriptor(descriptor);
  FileSecurityDescriptor back;
  ASSERT_TRUE(ParseSelfRelativeSecurityDescriptor(bytes.data(), bytes.size(), back));
  EXPECT_EQ(descriptor, back);

  EXPECT_EQ(L"D:(OA;;CR;ab721a53-1e2f-11d0-9819-00aa0040529b;;WD)"
            L"(OD;CIIO;WP;;bf967aba-0de6-11d0-a285-00aa003049e2;PS)"
            L"(OA;;RP;ab721a53-1e2f-11d0-9819-00aa0040529b;bf967aba-0de6-11d0-a285-00aa003049e2;AU)"
            L"(OA;;RP;;;AU)"
            L"S:(OU;FA;WP;bf967aba-0de6-11d0-a285-00aa003049e2;;WD)(ML;;NWNX;;;HI)",
            Sddl(descriptor));
  // The label entry answers only to its own flag, and the SACL flag alone leaves it out. Its mask
  // bits 0x1 and 0x4 read NW and NX.
  EXPECT_EQ(L"S:(ML;;NWNX;;;HI)", Sddl(descriptor, LABEL_SECURITY_INFORMATION));
  EXPECT_EQ(L"S:(OU;FA;WP;bf967aba-0de6-11d0-a285-00aa003049e2;;WD)", Sddl(descriptor, SACL_SECURITY_INFORMATION));
}

TEST(SecurityDescriptorText, MalformedDescriptorsAndRevisionsFail) {
  FileSecurityDescriptor descriptor;
  descriptor.owner = SidOf(L"S-1-5-32-544");
  const std::vector<std::uint8_t> bytes = MakeSelfRelativeSecurityDescriptor(descriptor);
  std::wstring text = L"kept";
  EXPECT_FALSE(ConvertSecurityDescriptorToStringSecurityDescriptorW(bytes.data(), bytes.size(), 2, kEveryPart, text));
  EXPECT_EQ(ERROR_UNKNOWN_REVISION, GetLastError());
  // The owner is the only part, so the four missing bytes come off the end of its SID. With 12
  // bytes, as in the next call, not even the 20-byte header is complete, which is a different
  // error.
  EXPECT_FALSE(ConvertSecurityDescriptorToStringSecurityDescriptorW(bytes.data(), bytes.size() - 4, SDDL_REVISION_1,
                                                                    kEveryPart, text));
  EXPECT_EQ(ERROR_INVALID_SID, GetLastError());
  EXPECT_FALSE(ConvertSecurityDescriptorToStringSecurityDescriptorW(bytes.data(), 12, SDDL_REVISION_1, kEveryPart,
                                                                    text));
  EXPECT_EQ(ERROR_INVALID_SECURITY_DESCR, GetLastError());
  EXPECT_EQ(L"kept", text);
}

}  // namespace
