/*
 * Checks how BuildServerPath turns a domain name into an LDAP path. A FakeLocator supplies the
 * machine's role, the controller of each domain and the primary domain, and logs the calls, so the
 * tests compare both the path and the questions that led to it. The expected order is the local
 * role first, then the controller of the given domain, and the primary domain only after the one
 * status that means an unknown domain. When nothing is found, the given name itself becomes the
 * host.
 */
#include "discovery/ldap/domain_server_path.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

namespace {

using DedIzeriz::Detail::BuildServerPath;
using DedIzeriz::Detail::DomainControllerLocator;

constexpr std::uint32_t kFlags = 0x40020010;  // directory service required, DNS name in and out
// Expected flags when BuildServerPath gets true as its second argument: the same request with the
// lowest bit added, 0x40020011.
constexpr std::uint32_t kForced = kFlags | 1;
// Of the failing statuses tried below, this is the one that makes BuildServerPath look for the
// primary domain.
constexpr std::uint32_t kNoSuchDomain = 1355;

// Answers from tables and records what it was asked.
class FakeLocator : public DomainControllerLocator {
 public:
  bool controller = false;
  // Status and controller name by domain. A domain without an entry is answered with
  // kNoSuchDomain.
  std::map<std::wstring, std::pair<std::uint32_t, std::wstring>> dcNames;
  std::uint32_t roleStatus = 0;
  std::wstring primaryDns;
  std::vector<std::pair<std::wstring, std::uint32_t>> asked;
  int roleQueries = 0;

  bool IsLocalDomainController() override { return controller; }
  // The call is logged before the lookup, so failed requests count too. The name is written only
  // with status 0, which leaves the caller's string as it was on failure.
  std::uint32_t GetDcName(const std::wstring& domain, std::uint32_t flags, std::wstring& name) override {
    asked.emplace_back(domain, flags);
    const auto found = dcNames.find(domain);
    if (found == dcNames.end()) return kNoSuchDomain;
    if (found->second.first == 0) name = found->second.second;
    return found->second.first;
  }
  // The DNS name is filled in even when roleStatus is an error, so a caller that uses the name
  // without checking the status is caught.
  std::uint32_t GetPrimaryDomainInformation(Platform::DsRolePrimaryDomainInfoBasic& info) override {
    ++roleQueries;
    info.domainNameDns = primaryDns;
    return roleStatus;
  }
};

using Asked = std::vector<std::pair<std::wstring, std::uint32_t>>;

TEST(DomainServerPath, TheDomainsControllerWithoutItsLeadingSlashes) {
  FakeLocator locator;
  locator.dcNames[L"corp.example"] = {0, L"\\\\dc1.corp.example"};
  EXPECT_EQ(L"ldap://dc1.corp.example/", BuildServerPath(L"corp.example", false, locator));
  EXPECT_EQ(L"ldap://dc1.corp.example/", BuildServerPath(L"corp.example", true, locator));
  // One locator serves both calls, so the log shows them in order: the flag differs, the path does
  // not.
  EXPECT_EQ((Asked{{L"corp.example", kFlags}, {L"corp.example", kForced}}), locator.asked);
  EXPECT_EQ(0, locator.roleQueries);
}

TEST(DomainServerPath, ADomainControllerReadsItsOwnDomainWithoutTheLocator) {
  FakeLocator locator;
  locator.controller = true;
  // The table of controllers is empty here, yet the given domain becomes the host, even though a
  // forced lookup was asked for.
  EXPECT_EQ(L"ldap://corp.example/", BuildServerPath(L"corp.example", true, locator));
  EXPECT_TRUE(locator.asked.empty());
}

TEST(DomainServerPath, AnUnknownDomainFallsBackToThePrimaryDomainOnly) {
  struct Case {
    const char* name;
    std::uint32_t firstStatus;     // of the domain asked for
    std::uint32_t roleStatus;      // of the role query
    const wchar_t* primaryDns;     // the primary domain's DNS name
    std::uint32_t primaryStatus;   // of its controller
    bool forced;
    const wchar_t* path;
    Asked asked;
    int roleQueries;
  } cases[] = {
      {"no such domain: the primary domain's controller", kNoSuchDomain, 0, L"corp.example", 0, false,
       L"ldap://dc1.corp.example/", {{L"dns.example", kFlags}, {L"corp.example", kFlags}}, 1},
      {"forced on both calls", kNoSuchDomain, 0, L"corp.example", 0, true, L"ldap://dc1.corp.example/",
       {{L"dns.example", kForced}, {L"corp.example", kForced}}, 1},
      {"the primary domain has no controller either", kNoSuchDomain, 0, L"corp.example", kNoSuchDomain, false,
       L"ldap://dns.example/", {{L"dns.example", kFlags}, {L"corp.example", kFlags}}, 1},
      {"no primary-domain information", kNoSuchDomain, 5, L"corp.example", 0, false, L"ldap://dns.example/",
       {{L"dns.example", kFlags}}, 1},
      {"a workgroup: no DNS name of a primary domain", kNoSuchDomain, 0, L"", 0, false, L"ldap://dns.example/",
       {{L"dns.example", kFlags}}, 1},
      {"another failure does not fall back", 1722, 0, L"corp.example", 0, false, L"ldap://dns.example/",
       {{L"dns.example", kFlags}}, 0},
      {"nor does no logon server", 1311, 0, L"corp.example", 0, false, L"ldap://dns.example/",
       {{L"dns.example", kFlags}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeLocator locator;
    // No case gives this domain status 0, so the name never reaches a path. It would show up in
    // the result if a failed status were ignored.
    locator.dcNames[L"dns.example"] = {c.firstStatus, L"\\\\unused"};
    locator.dcNames[L"corp.example"] = {c.primaryStatus, L"\\\\dc1.corp.example"};
    locator.roleStatus = c.roleStatus;
    locator.primaryDns = c.primaryDns;
    EXPECT_EQ(c.path, BuildServerPath(L"dns.example", c.forced, locator));
    EXPECT_EQ(c.asked, locator.asked);
    // Tells the failures apart where the paths are equal: status 1722 or 1311 must end the search
    // without a role query, while an unknown domain makes exactly one.
    EXPECT_EQ(c.roleQueries, locator.roleQueries);
  }
}

}  // namespace
