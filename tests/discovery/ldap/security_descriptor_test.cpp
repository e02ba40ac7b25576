/*
 * Checks that a security descriptor stored in the directory is read back as SDDL text.
 * GuardedDescriptor builds a binary descriptor, Entry writes it into LDIF as base64, and the
 * fixture loads one entry with the whole descriptor, one with a cut descriptor and one without
 * any. The tests then read the attribute through LdapEntry and tell apart success, absence, broken
 * data and an attribute of the wrong type.
 */
#include <gtest/gtest.h>

#include "core/strings/base64.h"
#include "core/strings/text_conversion.h"
#include "discovery/ldap/directory_fixture.h"
#include "discovery/ldap/ldap_errors.h"
#include "platform/security/self_relative_descriptor.h"

namespace {

using namespace DedIzeriz;
using namespace Platform::Win32;

constexpr char kGuarded[] = "CN=Guarded,CN=Users,DC=example,DC=test";
constexpr char kTruncated[] = "CN=Truncated,CN=Users,DC=example,DC=test";
constexpr char kUnguarded[] = "CN=Unguarded,CN=Users,DC=example,DC=test";

// "ab721a53-1e2f-11d0-9819-00aa0040529b", the right to change a password, as stored.
constexpr Platform::ObjectTypeGuid kChangePassword = {0x53, 0x1a, 0x72, 0xab, 0x2f, 0x1e, 0xd0, 0x11,
                                                      0x98, 0x19, 0x00, 0xaa, 0x00, 0x40, 0x52, 0x9b};

// Domain Admins own it; authenticated users may read it, the domain's users
// may not change its permissions, everyone may change a password, and writes
// by anyone are audited.
std::vector<std::uint8_t> GuardedDescriptor() {
  Platform::Sid domainAdmins, domainUsers, system, users, world;
  Platform::TextToSid(L"S-1-5-21-1004336348-1177238915-682003330-512", domainAdmins);
  Platform::TextToSid(L"S-1-5-21-1004336348-1177238915-682003330-513", domainUsers);
  Platform::TextToSid(L"S-1-5-18", system);
  Platform::TextToSid(L"S-1-5-11", users);
  Platform::TextToSid(L"S-1-1-0", world);
  Platform::FileSecurityDescriptor descriptor;
  // These two flags appear in the expected text as the "P" and "AI" after "D:".
  descriptor.control = SE_DACL_PROTECTED | SE_DACL_AUTO_INHERITED;
  descriptor.owner = domainAdmins;
  descriptor.group = system;
  // The entries keep this order in the SDDL text. They mix a denial, inherited and inherit-only
  // grants and one limited to an object type, so each form of entry is rendered once.
  descriptor.dacl = std::vector<Platform::Ace>{
      {ACCESS_DENIED_ACE_TYPE, 0, WRITE_DAC, domainUsers},
      {ACCESS_ALLOWED_ACE_TYPE, CONTAINER_INHERIT_ACE, 0x10 | 0x4 | 0x80 | READ_CONTROL, users},
      {ACCESS_ALLOWED_ACE_TYPE, CONTAINER_INHERIT_ACE | INHERIT_ONLY_ACE, GENERIC_ALL, system},
      {ACCESS_ALLOWED_OBJECT_ACE_TYPE, 0, 0x100, world, kChangePassword, std::nullopt},
  };
  // 0x40 audits successful access and 0x20 is the right to write properties, rendered as "SA" and
  // "WP".
  descriptor.sacl = std::vector<Platform::Ace>{{SYSTEM_AUDIT_ACE_TYPE, 0x40, 0x20, world}};
  return Platform::MakeSelfRelativeSecurityDescriptor(descriptor);
}

std::string Entry(const char* dn, const char* cn, const std::vector<std::uint8_t>& descriptor) {
  std::string ldif = std::string("dn: ") + dn + "\nobjectClass: container\nobjectClass: directoryObject\ncn: " + cn;
  // An empty vector leaves the attribute out altogether, which is how the unguarded entry is made.
  // The double colon marks the value as base64, needed because the descriptor is binary.
  if (!descriptor.empty())
    ldif += "\nnTSecurityDescriptor:: " + Common::EncodeBase64(descriptor.data(), descriptor.size());
  return ldif + "\n\n";
}

class SecurityDescriptors : public DirectoryTest {
 protected:
  std::string Seed() const override {
    // The cut keeps 24 bytes: 20 for the header and 4 of the owner's SID, so the header's offsets
    // point to data that is incomplete or gone.
    const std::vector<std::uint8_t> whole = GuardedDescriptor();
    // The header and the first bytes of the owner's SID only.
    const std::vector<std::uint8_t> truncated(whole.begin(), whole.begin() + 24);
    return Entry(kGuarded, "Guarded", whole) + Entry(kTruncated, "Truncated", truncated) +
           Entry(kUnguarded, "Unguarded", {});
  }
  std::unique_ptr<LdapEntry> Get(const char* dn) { return PasswordFactory()->GetEntry(Wide(dn)); }
};

TEST_F(SecurityDescriptors, AStoredDescriptorIsReadAsItsSddlText) {
  std::wstring sddl;
  ASSERT_TRUE(Get(kGuarded)->GetSecurityDescriptorParameter(L"nTSecurityDescriptor", sddl));
  // Well-known SIDs get their short names, such as SY for S-1-5-18, while the domain's SIDs stay
  // in full. The rights follow ascending bits and not the order they were combined in: 0x4, 0x10,
  // 0x80 and READ_CONTROL give LC, RP, LO, RC.
  EXPECT_EQ(L"O:S-1-5-21-1004336348-1177238915-682003330-512G:SY"
            L"D:PAI(D;;WD;;;S-1-5-21-1004336348-1177238915-682003330-513)(A;CI;LCRPLORC;;;AU)(A;CIIO;GA;;;SY)"
            L"(OA;;CR;ab721a53-1e2f-11d0-9819-00aa0040529b;;WD)S:(AU;SA;WP;;;WD)",
            sddl);
}

TEST_F(SecurityDescriptors, AMissingOneIsNotFoundAndABrokenOneIsAConversionError) {
  // A marker value: neither a missing attribute nor a failed conversion may change the caller's
  // string.
  std::wstring sddl = L"kept";
  EXPECT_FALSE(Get(kUnguarded)->GetSecurityDescriptorParameter(L"nTSecurityDescriptor", sddl));
  EXPECT_EQ(L"kept", sddl);

  const Common::Error broken =
      ErrorOf([&] { Get(kTruncated)->GetSecurityDescriptorParameter(L"nTSecurityDescriptor", sddl); });
  // The chain holds the general conversion error above the HRESULT for an invalid SID, which fits
  // the owner being cut short.
  EXPECT_EQ((std::vector<std::uint32_t>{kLdapConversionFailed, 0x80070539}), ChainCodes(broken))
      << broken.GetFullTextUtf8();
  EXPECT_EQ(L"An error has occurred while converting the property value.", broken.GetText());
  EXPECT_EQ(L"kept", sddl);

  // A text attribute holds no descriptor.
  const Common::Error text = ErrorOf([&] { Get(kGuarded)->GetSecurityDescriptorParameter(L"cn", sddl); });
  // The attribute exists, so this is a type mismatch and neither the false of a missing one nor a
  // conversion error.
  EXPECT_EQ(kLdapTypeMismatch, text.GetCode());
  EXPECT_EQ(L"Type IDispatch of property 'cn' does not match the type of entry '" + Wide(kGuarded) +
                L"'. Correct type is 8.",
            text.GetText());
}

}  // namespace
