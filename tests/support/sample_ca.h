#pragma once

// The CA that signed the sample set (build/samples/ca), for the test
// programs compiled with ORVA_SAMPLES_DIR that make a machine trust it.

#include <cstdint>
#include <string>
#include <vector>

#include "support/pem_file.h"

namespace TestSupport {

// The DER bytes of the CA certificate; empty when it cannot be read.
inline std::vector<std::uint8_t> SampleCaDer() { return PemFileToDer(std::string(ORVA_SAMPLES_DIR) + "/ca/ca.pem"); }

}  // namespace TestSupport
