#pragma once

// The CA that signed the sample set (build/samples/ca), for the test
// programs that make a machine trust it.

#include <cstdint>
#include <string>
#include <vector>

#include "support/build_paths.h"
#include "support/pem_file.h"

namespace TestSupport {

// The DER bytes of the CA certificate; empty when it cannot be read.
inline std::vector<std::uint8_t> SampleCaDer() { return PemFileToDer(TestSupport::SamplesDir() + "/ca/ca.pem"); }

}  // namespace TestSupport
