#pragma once

// The sample installation files the build made (build/samples/files), for the
// test programs. The set is made with peer
// tools: missing, it is a missing peer (ORVA_REQUIRE_PEER).

#include <filesystem>
#include <string>

#include "support/build_paths.h"
#include "support/peers.h"

namespace TestSupport {

inline std::string SamplesFile(const std::string& name) { return TestSupport::SamplesDir() + "/files/" + name; }

inline PeerProblem SampleSetProblem() {
  if (std::filesystem::exists(SamplesFile("resource.xml")) && std::filesystem::exists(SamplesFile("AgentCore.msi.db"))) {
    return {};
  }
  return {"sample installation files", "the build made none in " + SamplesFile("")};
}

}  // namespace TestSupport
