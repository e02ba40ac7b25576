/*
 * Looks up the programs the peers need and turns a missing one into a failed or skipped test.
 * FindProgram does the search, RequirePrograms applies it to a list and stops at the first gap,
 * and PeerMissing reports the outcome to GoogleTest.
 */
#include "support/peers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace TestSupport {
namespace {

bool Executable(const std::string& path) { return ::access(path.c_str(), X_OK) == 0; }

}  // namespace

bool MissingPeersAllowed() {
  const char* value = std::getenv("ORVA_ALLOW_MISSING_PEERS");
  // Only the exact text 1 counts; an empty value, 0 or true still fails the test.
  return value != nullptr && std::strcmp(value, "1") == 0;
}

void PeerMissing(const PeerProblem& problem) {
  if (MissingPeersAllowed()) {
    // The macro returns from this function, so the failure below is not recorded as well.
    GTEST_SKIP() << "peer " << problem.peer << " unavailable: " << problem.reason
                 << " (skipped: ORVA_ALLOW_MISSING_PEERS=1)";
  }
  GTEST_FAIL() << "peer " << problem.peer << " unavailable: " << problem.reason
               << " (install it with scripts/setup; ORVA_ALLOW_MISSING_PEERS=1 skips instead)";
}

std::string FindProgram(const std::string& name) {
  if (name.empty()) return {};
  if (name.find('/') != std::string::npos) return Executable(name) ? name : std::string();
  const char* path = std::getenv("PATH");
  // The sbin folders come last, so a program on PATH wins.
  const std::string folders = std::string(path != nullptr ? path : "") + ":/usr/local/sbin:/usr/sbin:/sbin";
  for (std::size_t start = 0; start <= folders.size();) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    // Empty parts are passed over, such as the one an unset PATH leaves before the first colon.
    if (end > start) {
      const std::string candidate = folders.substr(start, end - start) + "/" + name;
      if (Executable(candidate)) return candidate;
    }
    start = end + 1;
  }
  return {};
}

PeerProblem RequirePrograms(std::initializer_list<std::string> names) {
  for (const std::string& name : names) {
    if (FindProgram(name).empty()) return {name, "program not found on PATH"};
  }
  return {};
}

}  // namespace TestSupport
