#pragma once

// The one rule for tests that need a real peer (a server, a package tool, a
// reference program): a peer that is missing or does not start fails the
// test with its name and the reason. Only ORVA_ALLOW_MISSING_PEERS=1 turns
// that into a skip; CI never sets it.

#include <initializer_list>
#include <string>

namespace TestSupport {

// Why a peer cannot be had; no peer name means nothing is wrong.
struct PeerProblem {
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

}  // namespace TestSupport

// Ends the test (or SetUp) when the check names a problem.
#define ORVA_REQUIRE_PEER(check)                                           \
  do {                                                                     \
    const ::TestSupport::PeerProblem orvaPeerProblem = (check);            \
    if (orvaPeerProblem) return ::TestSupport::PeerMissing(orvaPeerProblem); \
  } while (false)
