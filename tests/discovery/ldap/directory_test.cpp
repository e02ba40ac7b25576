/*
 * Runs the LDAP reading code against a live slapd: naming contexts, binds, typed getters, child
 * walks, filters, size limits and paging. LiveDirectory loads the records of directory_seed.h and
 * keeps one password factory for its tests, while PagedDirectory loads 1,500 small entries of its
 * own. Expected failures are caught with ErrorOf and then checked by code, by message text or by
 * the whole chain of causes, outermost first. Lists of DNs from the server are mostly parsed with
 * Dns() before they are compared, and the order of the entries counts.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/strings/text_conversion.h"
#include "discovery/ldap/directory_fixture.h"
#include "discovery/ldap/directory_seed.h"
#include "discovery/ldap/ldap_errors.h"
#include "discovery/ldap/ldap_filter.h"

namespace {

using namespace DedIzeriz;
using LdapTest::SlapdPeer;

class LiveDirectory : public DirectoryTest {
 protected:
  std::string Seed() const override { return DirectorySeed::Ldif(); }
  std::unique_ptr<LdapEntry> Entry(const char* dn) { return factory_->GetEntry(Wide(dn)); }

  void SetUp() override {
    DirectoryTest::SetUp();
    // A fatal failure or a skip in the base SetUp returns only from that function, so it has to be
    // asked about here. Otherwise a factory would be made for a server that did not start.
    if (!HasFatalFailure() && !IsSkipped()) factory_ = PasswordFactory();
  }

  std::unique_ptr<LdapFactory> factory_;
};

// slapd writes attribute types as its schema names them ("cn"), Active
// Directory in capitals: DNs are compared as DNs.
std::vector<LdapDnType> Dns(const std::vector<std::wstring>& texts) { return ParseDnList(texts); }
// Lets expected lists be written from the seed's narrow constants. Each char is widened by itself,
// which is right for ASCII only.
std::vector<LdapDnType> Dns(std::initializer_list<const char*> texts) {
  std::vector<std::wstring> wide;
  for (const char* text : texts) wide.emplace_back(text, text + std::strlen(text));
  return ParseDnList(wide);
}

TEST_F(LiveDirectory, NamingContextsFromTheRootDseForBothKindsOfBind) {
  const struct {
    std::int32_t type;
    const char* dn;
  } contexts[] = {{DefaultNamingContext, SlapdPeer::kSuffix},
                  {RootDomainNamingContext, SlapdPeer::kSuffix},
                  {ConfigurationNamingContext, SlapdPeer::kConfigurationDn},
                  {SchemaNamingContext, SlapdPeer::kSchemaDn}};
  std::unique_ptr<LdapFactory> factories[] = {PasswordFactory(), ExternalFactory()};
  for (const auto& factory : factories) {
    for (const auto& context : contexts) EXPECT_EQ(Wide(context.dn), factory->GetContextDn(context.type));
  }
  // Numbers outside the four contexts are an error, not an empty DN.
  EXPECT_EQ(kInvalidLdapContext, ErrorOf([&] { factory_->GetContextDn(4); }).GetCode());
  EXPECT_EQ(kInvalidLdapContext, ErrorOf([&] { factory_->GetContextDn(-1); }).GetCode());
}

TEST_F(LiveDirectory, CallingIdentityBindsOverTheSocketOnly) {
  std::vector<std::wstring> found;
  ExternalFactory()->SearchEntries(Wide(SlapdPeer::kSuffix), L"(cn=Installer)", 0, found);
  EXPECT_EQ(Dns({SlapdPeer::kExternalDn}), Dns(found));
  // Over TCP nothing vouches for the caller: credentials are needed.
  auto tcp = CreateLdapFactoryForServer(Wide(slapd_.TcpUri()));
  // IsExist has to throw here rather than answer false: without a bind nothing is known about the
  // object.
  const Common::Error error = ErrorOf([&] { tcp->GetEntry(Wide(SlapdPeer::kSuffix))->IsExist(); });
  EXPECT_EQ(kLdapCredentialsRequired, error.GetCode()) << error.GetFullTextUtf8();
  EXPECT_EQ(kLdapBindingFailed, error.GetCause().GetCode());
}

TEST_F(LiveDirectory, TypedGettersConvertEachSyntax) {
  auto mbx01 = Entry(DirectorySeed::kMbx01);
  bool critical = false;
  ASSERT_TRUE(mbx01->GetBooleanParameter(L"isCriticalSystemObject", critical));
  EXPECT_TRUE(critical);
  std::uint32_t roles = 0;
  ASSERT_TRUE(mbx01->GetDwordParameter(L"msExchCurrentServerRoles", roles));
  EXPECT_EQ(2u, roles);
  std::uint64_t usn = 0;
  ASSERT_TRUE(mbx01->GetQwordParameter(L"uSNChanged", usn));
  // 8589934592 is 2^33, so a value cut to 32 bits would read as 0.
  EXPECT_EQ(8589934592u, usn);
  // The same attribute was read as a dword above: the qword getter also takes the narrower integer
  // and widens it.
  ASSERT_TRUE(mbx01->GetQwordParameter(L"msExchCurrentServerRoles", usn));
  EXPECT_EQ(2u, usn);
  std::wstring serial;
  // Attribute names are matched without regard to case; the seed writes "serialNumber".
  ASSERT_TRUE(mbx01->GetStringParameter(L"SERIALNUMBER", serial));
  EXPECT_EQ(L"Version 15.1 (Build 30225.42)", serial);
  LdapDnType dag;
  ASSERT_TRUE(mbx01->GetDnParameter(L"msExchMDBAvailabilityGroupLink", dag));
  EXPECT_EQ(Wide(DirectorySeed::kDag), dag.GetString());
  Common::Guid guid;
  ASSERT_TRUE(mbx01->GetGuidParameter(L"objectGUID", guid));
  // The first three fields of a GUID are stored with the low byte first, so their bytes appear
  // reversed (03020100-0504-0706), while the last eight keep their stored order.
  EXPECT_EQ("03020100-0504-0706-0809-0A0B0C0D0E0F", guid.ToString());
  EXPECT_EQ(L"CN=ms-Exch-Exchange-Server,CN=Schema,CN=Configuration,DC=example,DC=test", mbx01->GetObjectCategory());
  EXPECT_EQ(Wide(DirectorySeed::kMbx01), mbx01->GetDn());
}

TEST_F(LiveDirectory, AnAbsentAttributeIsNotFoundAndLeavesTheOutputAlone) {
  auto mbx03 = Entry(DirectorySeed::kMbx03);
  // Each output starts with a recognisable value, so that a getter that writes a default on a miss
  // is caught.
  bool flag = true;
  std::uint32_t dword = 7;
  std::uint64_t qword = 7;
  std::wstring text = L"kept";
  LdapDnType dn(L"CN=kept");
  Common::Guid guid;
  guid.Data1 = 7;
  std::vector<std::wstring> list = {L"dropped"};
  EXPECT_FALSE(mbx03->GetBooleanParameter(L"isCriticalSystemObject", flag));
  EXPECT_FALSE(mbx03->GetDwordParameter(L"uSNChanged", dword));
  EXPECT_FALSE(mbx03->GetQwordParameter(L"uSNChanged", qword));
  EXPECT_FALSE(mbx03->GetStringParameter(L"description", text));
  EXPECT_FALSE(mbx03->GetDnParameter(L"msExchMDBAvailabilityGroupLink", dn));
  EXPECT_FALSE(mbx03->GetGuidParameter(L"objectGUID", guid));
  EXPECT_FALSE(mbx03->GetStringListParameter(L"networkAddress", list));
  EXPECT_TRUE(flag);
  EXPECT_EQ(7u, dword);
  EXPECT_EQ(7u, qword);
  EXPECT_EQ(L"kept", text);
  EXPECT_EQ(L"CN=kept", dn.GetString());
  EXPECT_EQ(7u, guid.Data1);
  // Lists differ from the single values above: the list getter returns false too, but empties its
  // output.
  EXPECT_TRUE(list.empty());
}

TEST_F(LiveDirectory, AValueOfAnotherTypeIsATypeMismatchNamingTheTypeFound) {
  // The numbers in the messages are OLE Automation variant types: 3 is a 32-bit integer, 20 a
  // 64-bit one, 8204 (0x2000 + 12) an array of variants and 8209 (0x2000 + 17) an array of bytes.
  // The value matters as well as the type: roles of 2 reads as a dword, while roles of -1 has the
  // same type 3 but is refused, because it has no unsigned form. In the same way uSNChanged is a
  // 64-bit integer that a dword cannot take.
  const struct {
    const char* dn;
    const wchar_t* attribute;
    const char* getter;
    const wchar_t* expected;
  } cases[] = {
      {DirectorySeed::kMbx01, L"serialNumber", "dword", L"Type Double Word of property 'serialNumber'"},
      {DirectorySeed::kMbx03, L"msExchCurrentServerRoles", "dword", L"Correct type is 3."},
      {DirectorySeed::kMbx01, L"uSNChanged", "dword", L"Correct type is 20."},
      {DirectorySeed::kMbx03, L"msExchCurrentServerRoles", "qword", L"Type Quad Word"},
      {DirectorySeed::kMbx01, L"msExchCurrentServerRoles", "boolean", L"Type Boolean"},
      {DirectorySeed::kMbx01, L"objectGUID", "string", L"Correct type is 8209."},
      {DirectorySeed::kMbx01, L"networkAddress", "string", L"Correct type is 8204."},
      {DirectorySeed::kMbx01, L"serialNumber", "guid", L"Type GUID"},
      {DirectorySeed::kMbx01, L"objectGUID", "list", L"Type String List of property 'objectGUID'"},
  };
  for (const auto& c : cases) {
    auto entry = Entry(c.dn);
    const Common::Error error = ErrorOf([&] {
      bool b;
      std::uint32_t d;
      std::uint64_t q;
      std::wstring s;
      Common::Guid g;
      std::vector<std::wstring> l;
      // The getter is picked by its text, so one of these lines runs for each case, and the same
      // text names the case when a check fails.
      if (!std::strcmp(c.getter, "dword")) entry->GetDwordParameter(c.attribute, d);
      if (!std::strcmp(c.getter, "qword")) entry->GetQwordParameter(c.attribute, q);
      if (!std::strcmp(c.getter, "boolean")) entry->GetBooleanParameter(c.attribute, b);
      if (!std::strcmp(c.getter, "string")) entry->GetStringParameter(c.attribute, s);
      if (!std::strcmp(c.getter, "guid")) entry->GetGuidParameter(c.attribute, g);
      if (!std::strcmp(c.getter, "list")) entry->GetStringListParameter(c.attribute, l);
    });
    EXPECT_EQ(kLdapTypeMismatch, error.GetCode()) << c.getter << " " << Common::WideToUtf8String(c.attribute);
    EXPECT_NE(std::wstring::npos, error.GetText().find(c.expected)) << Common::WideToUtf8String(error.GetText());
  }
}

TEST_F(LiveDirectory, MultiValuedAttributesComeWholeAndInServerOrder) {
  std::vector<std::wstring> members;
  ASSERT_TRUE(Entry(DirectorySeed::kBigGroup)->GetStringListParameter(L"member", members));
  // Stops the test on a short list, because the loop below indexes up to 2499.
  ASSERT_EQ(2500u, members.size());
  // Both ends and both sides of each thousand: values lost, repeated or swapped where two blocks
  // join would shift one of these.
  for (int i : {0, 999, 1000, 1999, 2000, 2499}) EXPECT_EQ(Wide(DirectorySeed::MemberDn(i)), members[i]);

  // Exactly 1000 members: a full block with nothing after it. The vector still holds the 2,500
  // from before, so a getter that appended would give 3500.
  ASSERT_TRUE(Entry(DirectorySeed::kThousandGroup)->GetStringListParameter(L"member", members));
  EXPECT_EQ(1000u, members.size());

  std::vector<LdapDnType> parsed;
  ASSERT_TRUE(Entry(DirectorySeed::kThousandGroup)->GetDnListParameter(L"member", parsed));
  ASSERT_EQ(1000u, parsed.size());
  // The member's own name comes first in the DN text but is read with back(), so GetElements runs
  // from the root down to the leaf.
  EXPECT_EQ(L"Member 0999", parsed.back().GetElements().back().GetValue());

  std::vector<std::wstring> addresses;
  ASSERT_TRUE(Entry(DirectorySeed::kMbx01)->GetStringListParameter(L"networkAddress", addresses));
  EXPECT_EQ((std::vector<std::wstring>{L"netbios:MBX01", L"ncacn_ip_tcp:mbx01.example.test"}), addresses);
}

TEST_F(LiveDirectory, ChildrenInTheDirectoryOrder) {
  const std::vector<LdapDnType> servers = Dns({DirectorySeed::kMbx01, DirectorySeed::kMbx02, DirectorySeed::kMbx03});
  // The old content must be replaced, not added to.
  std::vector<std::wstring> children = {L"dropped"};
  Entry(DirectorySeed::kServers)->GetChildren(children);
  EXPECT_EQ(servers, Dns(children));
  std::vector<LdapDnType> parsed;
  Entry(DirectorySeed::kServers)->GetChildren(parsed);
  ASSERT_EQ(3u, parsed.size());
  EXPECT_EQ(L"MBX03", parsed[2].GetElements().back().GetValue());

  // An existing entry without children gives an empty list. The missing parent further down is an
  // error instead.
  Entry(DirectorySeed::kMbx01)->GetChildren(children);
  EXPECT_TRUE(children.empty());

  children = {L"kept"};
  const Common::Error missing =
      ErrorOf([&] { Entry("CN=Gone,CN=Configuration,DC=example,DC=test")->GetChildren(children); });
  EXPECT_EQ(kLdapObjectNotFound, missing.GetCode());
  EXPECT_EQ(std::vector<std::wstring>{L"kept"}, children) << "a failed walk leaves the list alone";
}

TEST_F(LiveDirectory, ObjectsExistOrNotAndNamesWithSlashesAreRead) {
  EXPECT_TRUE(Entry(DirectorySeed::kMbx02)->IsExist());
  EXPECT_FALSE(Entry("CN=MBX09,CN=Servers,CN=Exchange,CN=Configuration,DC=example,DC=test")->IsExist());
  std::wstring description;
  // A slash is a separator in LDAP paths, so reading this description shows that the name reached
  // the server whole.
  ASSERT_TRUE(Entry(DirectorySeed::kSlashed)->GetStringParameter(L"description", description));
  EXPECT_EQ(L"east", description);

  // Reading a missing object is a binding error naming it.
  auto gone = Entry("CN=Gone,DC=example,DC=test");
  const Common::Error error = ErrorOf([&] { gone->GetStringParameter(L"cn", description); });
  // Unlike IsExist, which answers false for a missing object, a getter throws: the binding error
  // on top, the details under it and the Windows code last.
  EXPECT_EQ((std::vector<std::uint32_t>{kLdapObjectNotFound, kLdapErrorDetails, kHResultNoSuchObject}),
            ChainCodes(error));
  EXPECT_EQ(L"An LDAP binding error. Cannot find object 'CN=Gone,DC=example,DC=test'.", error.GetText());
}

TEST_F(LiveDirectory, SubtreeSearchHonoursTheSizeLimitAndShortCategories) {
  const std::wstring base = Wide(SlapdPeer::kConfigurationDn);
  // The seed stores objectCategory as a full schema DN, CN=ms-Exch-Exchange-Server and so on. This
  // short name matches only if it is resolved to that DN on the way.
  const std::wstring filter = L"(objectCategory=msExchExchangeServer)";
  // A limit of 0 means no limit, 3 is exactly the number of servers and 50 is more than there are.
  // Reaching the limit is not an error: limit 2 simply gives the first two.
  const struct {
    std::int32_t limit;
    std::size_t expected;
  } cases[] = {{0, 3}, {1, 1}, {2, 2}, {3, 3}, {50, 3}};
  for (const auto& c : cases) {
    std::vector<std::wstring> found = {L"dropped"};
    factory_->SearchEntries(base, filter, c.limit, found);
    // Stops here on a wrong count, since front() on an empty list is undefined.
    ASSERT_EQ(c.expected, found.size()) << c.limit;
    EXPECT_EQ(Dns({DirectorySeed::kMbx01}).front(), LdapDnType(found.front()));
  }
  // A category given as a DN is compared as the DN it is.
  std::vector<std::wstring> dags;
  factory_->SearchEntries(
      base, L"(objectCategory=CN=ms-Exch-MDB-Availability-Group,CN=Schema,CN=Configuration,DC=example,DC=test)", 0,
      dags);
  EXPECT_EQ(Dns({DirectorySeed::kDag}), Dns(dags));
}

TEST_F(LiveDirectory, EscapedValuesAndDirectoryDnsInFilters) {
  const std::wstring base = Wide(SlapdPeer::kConfigurationDn);
  std::vector<std::wstring> found;
  // In a filter, the parentheses and the star of a value must be written as escapes (\28, \29 and
  // \2a), or they would be read as syntax and as a wildcard. The prefix is in small letters here
  // and in capitals in the seed, so the match also ignores case.
  factory_->SearchEntries(base,
                          L"(&(objectCategory=msExchExchangeServer)(networkAddress=ncacn_ip_tcp:" +
                              EscapeLdapFilterValue(L"mbx(02)*.example.test") + L"))",
                          1, found);
  EXPECT_EQ(Dns({DirectorySeed::kMbx02}), Dns(found));

  // A DN read from the directory goes into a filter escaped.
  std::wstring dag;
  ASSERT_TRUE(factory_->GetEntry(found.front())->GetStringParameter(L"msExchMDBAvailabilityGroupLink", dag));
  factory_->SearchEntries(
      base,
      L"(&(objectCategory=msExchExchangeServer)(msExchMDBAvailabilityGroupLink=" + EscapeLdapFilterValue(dag) + L"))",
      0, found);
  // Two servers link to this group; MBX03 has no link and must stay out.
  EXPECT_EQ(Dns({DirectorySeed::kMbx01, DirectorySeed::kMbx02}), Dns(found));

  // Unescaped, its parentheses break the filter.
  const std::wstring broken = L"(msExchMDBAvailabilityGroupLink=" + dag + L")";
  const Common::Error error = ErrorOf([&] { factory_->SearchEntries(base, broken, 0, found); });
  EXPECT_EQ(kLdapSearchFailed, error.GetCode()) << error.GetFullTextUtf8();
  EXPECT_NE(std::wstring::npos, error.GetText().find(L"Filter: '" + broken + L"'"));
  // The list held two DNs before this call, so a failed search empties it, while a failed
  // GetChildren leaves its list as it was.
  EXPECT_TRUE(found.empty());
}

TEST_F(LiveDirectory, AFailedBindAsksForCredentials) {
  auto wrong = CreateLdapFactoryForServer(Wide(slapd_.TcpUri()), {Wide(SlapdPeer::kUserDn), L"not the password"});
  // Making the entry does not fail; using it does.
  auto entry = wrong->GetEntry(Wide(SlapdPeer::kSuffix));
  const Common::Error error = ErrorOf([&] { entry->IsExist(); });
  // Four links: the request for credentials, the failed bind, the server's details and the logon
  // failure code.
  EXPECT_EQ((std::vector<std::uint32_t>{kLdapCredentialsRequired, kLdapBindingFailed, kLdapErrorDetails,
                                        kHResultLogonFailure}),
            ChainCodes(error))
      << error.GetFullTextUtf8();
  const Common::Error details = error.GetCause().GetCause();
  EXPECT_EQ(kHResultLogonFailure, details.GetNode()->type->GetNumberParam(details.GetNode(), "Code"));
  EXPECT_EQ(kHResultLogonFailure, details.GetNode()->type->GetNumberParam(details.GetNode(), "ExtendedCode"));
  EXPECT_NE(std::wstring::npos, details.GetText().find(L"Invalid credentials")) << details.GetFullTextUtf8();
  // The message prints the code as a signed decimal: 0x8007052E is 2147943726 unsigned, and less
  // 2^32 it is -2147023570. Its low half, 0x52E, is Win32 error 1326, a logon failure.
  EXPECT_NE(std::wstring::npos, error.GetCause().GetText().find(L"Code: -2147023570."));
  // The password never shows.
  EXPECT_EQ(std::string::npos, error.GetFullTextUtf8().find("not the password"));
}

TEST_F(LiveDirectory, AnUnreachableServerIsABindingErrorNotACredentialsQuestion) {
  // Nothing is expected to listen on a free port, so the connection is refused before any password
  // is looked at.
  const std::string closed = "ldap://127.0.0.1:" + std::to_string(NetTest::FreePort());
  auto factory = CreateLdapFactoryForServer(Wide(closed), {Wide(SlapdPeer::kUserDn), Wide(SlapdPeer::kUserPassword)});
  auto entry = factory->GetEntry(Wide(SlapdPeer::kSuffix));
  const Common::Error error = ErrorOf([&] { entry->IsExist(); });
  // The chain starts at the binding failure with no request for credentials above it, since other
  // credentials would not help. 0x8007203A is Win32 error 8250, server down, in HRESULT form.
  EXPECT_EQ((std::vector<std::uint32_t>{kLdapBindingFailed, kLdapErrorDetails, 0x8007203Au}), ChainCodes(error));
  EXPECT_NE(std::wstring::npos, error.GetCause().GetText().find(Wide(closed))) << error.GetFullTextUtf8();
}

TEST_F(LiveDirectory, PasswordsLeaveTheMachineOnlyOverTls) {
  // The same server, addressed as no loopback name: StartTLS is required
  // first, and this server offers none.
  const std::string mapped = "ldap://[::ffff:127.0.0.1]:" + std::to_string(slapd_.Port());
  auto factory = CreateLdapFactoryForServer(Wide(mapped), {Wide(SlapdPeer::kUserDn), Wide(SlapdPeer::kUserPassword)});
  const Common::Error error = ErrorOf([&] { factory->GetEntry(Wide(SlapdPeer::kSuffix))->IsExist(); });
  EXPECT_EQ(kLdapBindingFailed, error.GetCode()) << error.GetFullTextUtf8();
  // The cause carries the server's refusal of the StartTLS request. The attempt ended there: had
  // it gone on to a plain bind with these valid credentials, IsExist would have answered.
  EXPECT_NE(std::wstring::npos, error.GetCause().GetText().find(L"unsupported extended operation"))
      << error.GetFullTextUtf8();
}

// More entries than the server gives per request come page by page.
class PagedDirectory : public DirectoryTest {
 protected:
  std::string Seed() const override {
    std::string ldif = "dn: CN=Copies,CN=Configuration,DC=example,DC=test\nobjectClass: container\ncn: Copies\n\n";
    // All entries share one parent, so both a subtree search and a walk over its children have to
    // go past one page.
    for (int i = 0; i < 1500; ++i) {
      const std::string cn = "Copy " + std::to_string(i);
      ldif += "dn: CN=" + cn + ",CN=Copies,CN=Configuration,DC=example,DC=test\nobjectClass: msExchMDBCopy\ncn: " + cn +
              "\n\n";
    }
    return ldif;
  }
};

TEST_F(PagedDirectory, SearchesAndChildrenGetEveryEntry) {
  auto factory = ExternalFactory();
  std::vector<std::wstring> found;
  factory->SearchEntries(Wide(SlapdPeer::kConfigurationDn), L"(objectCategory=msExchMDBCopy)", 0, found);
  ASSERT_EQ(1500u, found.size());
  // The last entry written is also the last one returned, so the pages are joined in order.
  EXPECT_EQ(L"Copy 1499", GetDnLeafValue(found.back()));
  // The limit is below the 1,500 matches and has to hold for the whole search, not for each page.
  // The list still holds 1,500 names and must be replaced.
  factory->SearchEntries(Wide(SlapdPeer::kConfigurationDn), L"(objectCategory=msExchMDBCopy)", 1200, found);
  EXPECT_EQ(1200u, found.size());
  std::vector<std::wstring> children;
  // The child walk takes no limit and has to follow the pages to the end as well.
  factory->GetEntry(L"CN=Copies,CN=Configuration,DC=example,DC=test")->GetChildren(children);
  EXPECT_EQ(1500u, children.size());
}

}  // namespace
