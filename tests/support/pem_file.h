#pragma once

// The DER form of the first certificate of a PEM file, for tests that put a
// test CA into a machine's certificate store.

#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport {

// Empty when the file cannot be read or holds no certificate.
std::vector<std::uint8_t> PemFileToDer(const std::string& path);

}  // namespace TestSupport
