#pragma once

// The one rule for tests that need a real peer (a server, a package tool, a
// reference program): a peer that is missing or does not start fails the
// test with its name and the reason, and the test ends there. Only
// ORVA_ALLOW_MISSING_PEERS=1 turns that into a skip; CI never sets it.
//
// Two things keep a test from going on without its peer:
// - whatever starts or changes a peer answers a PeerProblem, which cannot be
//   dropped (nodiscard, an error in the test programs): a helper that starts
//   a peer returns the problem to its caller instead of reporting it;
// - ORVA_REQUIRE_PEER, which reports it, compiles only in a test's body or a
//   fixture's SetUp, where returning ends the test (a failure or skip in
//   SetUp keeps the body from running). In a helper it would end the helper
//   alone, and the test would go on.

#include <initializer_list>
#include <source_location>
#include <string>
#include <string_view>

namespace TestSupport {

// Why a peer cannot be had; no peer name means nothing is wrong.
struct [[nodiscard]] PeerProblem {
  std::string peer;
  std::string reason;
  explicit operator bool() const { return !peer.empty(); }
};

bool MissingPeersAllowed();

// Records the problem on the running test: a fatal failure, or a skip when
// missing peers are allowed. The caller then returns (ORVA_REQUIRE_PEER).
void PeerMissing(const PeerProblem& problem);

// The path of a program: a name with a slash as it is, else the first
// executable on PATH or, for servers an ordinary user's PATH lacks, in the
// sbin folders. Empty when there is none.
std::string FindProgram(const std::string& name);

// The first of the programs that cannot be found.
PeerProblem RequirePrograms(std::initializer_list<std::string> names);

// Whether a function, as std::source_location names it, is a test's body or
// a fixture's SetUp: the places where returning ends the test.
consteval bool EndsTheTest(std::string_view function) {
  // A template's name ends in " [with ...]".
  if (const std::size_t with = function.find(" [with "); with != std::string_view::npos) {
    function = function.substr(0, with);
  }
  return function.ends_with("::TestBody()") || function.ends_with("::SetUp()");
}

}  // namespace TestSupport

// Ends the test (in its body or SetUp) when the check names a problem.
#define ORVA_REQUIRE_PEER(check)                                                                   \
  do {                                                                                             \
    static_assert(::TestSupport::EndsTheTest(::std::source_location::current().function_name()),  \
                  "ORVA_REQUIRE_PEER belongs in a test body or a SetUp: a helper returns the "     \
                  "PeerProblem to its caller instead");                                            \
    const ::TestSupport::PeerProblem orvaPeerProblem = (check);                                    \
    if (orvaPeerProblem) return ::TestSupport::PeerMissing(orvaPeerProblem);                       \
  } while (false)
