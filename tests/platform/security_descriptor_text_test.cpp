/*
 * Checks the SDDL text made from security descriptors: which parts appear and in what order, how
 * access masks are spelled, and which input is refused. Descriptors are built as structures and
 * turned into self-relative bytes, and the text is made from those bytes.
 */
#include "platform/security_descriptor_text.h"

#include <gtest/gtest.h>

using namespace Platform;
using namespace Platform::Win32;

namespace {

constexpr std::uint32_t kEveryPart = OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION |
                                     DACL_SECURITY_INFORMATION | SACL_SECURITY_INFORMATION |
                                     LABEL_SECURITY_INFORMATION;

// A failed expectation is recorded but does not stop the test, which then goes on with whatever
// sid holds.
Sid SidOf(const wchar_t* text) {
  Sid sid;
  EXPECT_TRUE(TextToSid(text, sid)) << text;
  return sid;
}

// Goes by way of the self-relative bytes, since the conversion reads those and not the structure.
// Without a second argument it asks for every part.
std::wstring Sddl(const FileSecurityDescriptor& descriptor, std::uint32_t information = kEveryPart) {
  const std::vector<std::uint8_t> bytes = MakeSelfRelativeSecurityDescriptor(descriptor);
  std::wstring text;
  EXPECT_TRUE(ConvertSecurityDescriptorToStringSecurityDescriptorW(bytes.data(), bytes.size(), SDDL_REVISION_1,
                                                                   information, text));
  return text;
}

TEST(SecurityDescriptorText, PartsInOrderAndOnlyThoseAskedFor) {
  FileSecurityDescriptor descriptor;
  descriptor.control = SE_DACL_PROTECTED | SE_DACL_AUTO_INHERITED | SE_SACL_AUTO_INHERITED;
  descriptor.owner = SidOf(L"S-1-5-32-544");
  descriptor.group = SidOf(L"S-1-5-21-1-2-3-513");
  descriptor.dacl = std::vector<Ace>{
      {ACCESS_ALLOWED_ACE_TYPE, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE | INHERITED_ACE, FILE_ALL_ACCESS,
       SidOf(L"S-1-5-18")},
      {ACCESS_DENIED_ACE_TYPE, NO_PROPAGATE_INHERIT_ACE | INHERIT_ONLY_ACE, GENERIC_WRITE, SidOf(L"S-1-5-32-546")}};
  descriptor.sacl = std::vector<Ace>{{SYSTEM_ALARM_ACE_TYPE, 0x80, DELETE, SidOf(L"S-1-1-0")}};
  // The deny entry shows the layout: type D, flags NPIO, rights GW, two empty object fields, and
  // BG for S-1-5-32-546. The group SID has no short form here and is written in full.
  EXPECT_EQ(L"O:BAG:S-1-5-21-1-2-3-513D:PAI(A;OICIID;FA;;;SY)(D;NPIO;GW;;;BG)S:AI(AL;FA;SD;;;WD)",
            Sddl(descriptor));
  EXPECT_EQ(L"D:PAI(A;OICIID;FA;;;SY)(D;NPIO;GW;;;BG)", Sddl(descriptor, DACL_SECURITY_INFORMATION));
  EXPECT_EQ(L"O:BAG:S-1-5-21-1-2-3-513", Sddl(descriptor, OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION));
  // An empty DACL grants nothing and is written; no DACL is not.
  EXPECT_EQ(L"D:", Sddl(FileSecurityDescriptor{0, std::nullopt, std::nullopt, std::vector<Ace>{}, std::nullopt}));
  // A descriptor with nothing in it still converts with success, to empty text.
  EXPECT_EQ(L"", Sddl(FileSecurityDescriptor{}));
}

TEST(SecurityDescriptorText, RightsByWholeNameByBitsOrInHex) {
  // The GXGR row shows that bits are named from the lowest up: generic execute is 0x20000000 and
  // generic read 0x80000000. A mask of 0 leaves the field empty.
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

TEST(SecurityDescriptorText, MalformedDescriptorsAndRevisionsFail) {
  FileSecurityDescriptor descriptor;
  descriptor.owner = SidOf(L"S-1-5-32-544");
  const std::vector<std::uint8_t> bytes = MakeSelfRelativeSecurityDescriptor(descriptor);
  std::wstring text = L"kept";
  EXPECT_FALSE(ConvertSecurityDescriptorToStringSecurityDescriptorW(bytes.data(), bytes.size(), 2, kEveryPart, text));
  EXPECT_EQ(ERROR_UNKNOWN_REVISION, GetLastError());
  // Cutting four bytes leaves the header whole but the owner's SID short, so the SID is blamed.
  // Twelve bytes are fewer than the 20 of the header, so the next call blames the descriptor.
  EXPECT_FALSE(ConvertSecurityDescriptorToStringSecurityDescriptorW(bytes.data(), bytes.size() - 4, SDDL_REVISION_1,
                                                                    kEveryPart, text));
  EXPECT_EQ(ERROR_INVALID_SID, GetLastError());
  EXPECT_FALSE(ConvertSecurityDescriptorToStringSecurityDescriptorW(bytes.data(), 12, SDDL_REVISION_1, kEveryPart,
                                                                    text));
  EXPECT_EQ(ERROR_INVALID_SECURITY_DESCR, GetLastError());
  // The text still has its first value after three failed calls, so a failure must not touch the
  // output.
  EXPECT_EQ(L"kept", text);
}

}  // namespace
