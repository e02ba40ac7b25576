// A subtree search that finds 10,000 objects in a local slapd, through the
// directory client (paged, DNs only) against ldapsearch of the same query
// with the same identity and paging, each alone and in interleaved pairs.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "paired_runs.h"
#include "core/error/error.h"
#include "discovery/ldap/ldap_factory.h"
#include "support/file_text.h"
#include "support/slapd_fixture.h"
#include "support/spawn.h"

namespace {

using LdapTest::SlapdPeer;

constexpr int kEntries = 10000;
// The generated entries carry objectClass values but no objectCategory, so ldapsearch is given the
// class test directly while the client gets the category form.
constexpr char kFilter[] = "(objectCategory=msExchMDBCopy)";
constexpr char kExpandedFilter[] = "(objectClass=msExchMDBCopy)";

// Widens byte by byte, which is right for ASCII only: a UTF-8 character of two bytes would become
// two wrong wide characters.
std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// The server with its entries, and the reason it can't be used. An empty problem means ready, and
// each benchmark checks that before it searches.
struct Setup {
  SlapdPeer slapd;
  std::string problem;

  Setup() {
    // The container comes first because a directory entry can only be added under a parent that
    // exists.
    std::string ldif = "dn: CN=Copies,CN=Configuration,DC=example,DC=test\nobjectClass: container\ncn: Copies\n\n";
    for (int i = 0; i < kEntries; ++i) {
      // Names run from "Copy 0" to "Copy 9999", so every DN is unique. The blank line after each
      // record is what separates it from the next in LDIF.
      const std::string cn = "Copy " + std::to_string(i);
      ldif += "dn: CN=" + cn +
              ",CN=Copies,CN=Configuration,DC=example,DC=test\nobjectClass: msExchMDBCopy\n"
              "objectClass: directoryObject\ncn: " +
              cn + "\n\n";
    }
    // ldapsearch is looked for only when slapd has started, so problem keeps the first cause.
    if (TestSupport::PeerProblem failed = slapd.Start(ldif))
      problem = failed.peer + ": " + failed.reason;
    else if (TestSupport::FindProgram("ldapsearch").empty())
      problem = "ldapsearch is not installed";
    // ldapsearch -y takes the whole file as the password, so a newline at its end would count as
    // part of it.
    TestSupport::WriteFile(slapd.Folder() + "/user.password", SlapdPeer::kUserPassword);
  }
};

// Built on first use and shared by the three benchmarks, so the entries are loaded once and
// outside the timed loops.
Setup& GetSetup() {
  static Setup setup;
  return setup;
}

std::unique_ptr<DedIzeriz::LdapFactory> ClientFor(const Setup& setup) {
  return DedIzeriz::CreateLdapFactoryForServer(Wide(setup.slapd.TcpUri()),
                                               {Wide(SlapdPeer::kUserDn), Wide(SlapdPeer::kUserPassword)});
}

// One search through the directory client; the problem, empty when it found
// every entry.
std::string SearchThroughClient(DedIzeriz::LdapFactory& factory, std::vector<std::wstring>& found) {
  // An error becomes text here, so that callers have one test for failure: a string that isn't
  // empty.
  try {
    factory.SearchEntries(Wide(SlapdPeer::kConfigurationDn), Wide(kFilter), 0, found);
  } catch (const Common::Error& error) {
    return error.GetFullTextUtf8();
  }
  // The count must match exactly. The callers pass the same vector on every iteration, so names
  // left over from an earlier search would make this fail.
  return found.size() == kEntries ? std::string() : "found " + std::to_string(found.size()) + " entries";
}

std::vector<std::string> LdapsearchCommand(const Setup& setup) {
  // Simple bind (-x) with the same user as the client, and plain LDIF without comments (-LLL).
  // Pages of 1000 without a prompt make ten pages for 10,000 entries, and "1.1" asks for no
  // attributes, so only DNs come back.
  return {TestSupport::FindProgram("ldapsearch"),
          "-x",
          "-LLL",
          "-H",
          setup.slapd.TcpUri(),
          "-D",
          SlapdPeer::kUserDn,
          "-y",
          setup.slapd.Folder() + "/user.password",
          "-E",
          "pr=1000/noprompt",
          "-b",
          SlapdPeer::kConfigurationDn,
          kExpandedFilter,
          "1.1"};
}

// One run of ldapsearch; the problem, empty when it listed every entry.
std::string SearchThroughLdapsearch(const std::vector<std::string>& command) {
  const TestSupport::ProgramResult result = TestSupport::RunProgram(command);
  std::size_t entries = 0;
  // The first record has no newline before it, so it is found by "dn: " alone and the later ones
  // by "\ndn: ". For "dn: A\n\ndn: B\n" the matches are at 0 and 6, which gives 2.
  for (std::size_t at = result.output.find("dn: "); at != std::string::npos; at = result.output.find("\ndn: ", at + 1))
    ++entries;
  if (result.Succeeded() && entries == kEntries) return {};
  return "ldapsearch found " + std::to_string(entries) + " entries; " + result.Describe(command);
}

void BM_SearchEntries10000(benchmark::State& state) {
  Setup& setup = GetSetup();
  if (!setup.problem.empty()) return state.SkipWithError(setup.problem.c_str());
  const auto factory = ClientFor(setup);
  std::vector<std::wstring> found;
  for (auto _ : state) {
    if (const std::string problem = SearchThroughClient(*factory, found); !problem.empty())
      return state.SkipWithError(problem.c_str());
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_Ldapsearch10000(benchmark::State& state) {
  Setup& setup = GetSetup();
  if (!setup.problem.empty()) return state.SkipWithError(setup.problem.c_str());
  const std::vector<std::string> command = LdapsearchCommand(setup);
  for (auto _ : state) {
    if (const std::string problem = SearchThroughLdapsearch(command); !problem.empty())
      return state.SkipWithError(problem.c_str());
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}

// ratio = the client's search / ldapsearch's, median of interleaved pairs.
void BM_SearchEntriesAgainstLdapsearch(benchmark::State& state) {
  Setup& setup = GetSetup();
  if (!setup.problem.empty()) return state.SkipWithError(setup.problem.c_str());
  const auto factory = ClientFor(setup);
  const std::vector<std::string> command = LdapsearchCommand(setup);
  std::vector<std::wstring> found;
  // Each side returns true on success, which is an empty problem text. This body sets no iteration
  // time itself, so the manual time has to come from the pair runner.
  BenchPairs::RunTimedPairs(state, {[&] { return SearchThroughClient(*factory, found).empty(); }},
                            {[&] { return SearchThroughLdapsearch(command).empty(); }}, "client_ms",
                            "ldapsearch_ms");
  state.SetItemsProcessed(state.iterations() * kEntries);
}

// Wall time is needed because much of the work is done in other processes, slapd and ldapsearch,
// whose CPU time isn't counted for this one.
BENCHMARK(BM_SearchEntries10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ldapsearch10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchEntriesAgainstLdapsearch)->Unit(benchmark::kMillisecond)->Iterations(21)->UseManualTime();

}  // namespace
