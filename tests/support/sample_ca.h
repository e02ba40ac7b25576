#pragma once

// The CA that signed the sample set (build/samples/ca), for the test
// programs compiled with ORVA_SAMPLES_DIR that make a machine trust it.

#include <cstdint>
#include <string>
#include <vector>

#include "core/strings/base64.h"
#include "support/file_text.h"

namespace TestSupport {

// The DER bytes of the CA certificate; empty when it cannot be read.
inline std::vector<std::uint8_t> SampleCaDer() {
  const std::string pem = ReadFile(std::string(ORVA_SAMPLES_DIR) + "/ca/ca.pem");
  const std::size_t header = pem.find("-----BEGIN");
  const std::size_t begin = header == std::string::npos ? header : pem.find('\n', header);
  const std::size_t end = pem.find("-----END");
  if (begin == std::string::npos || end == std::string::npos || end < begin) return {};
  std::string body = pem.substr(begin + 1, end - begin - 1);
  std::erase(body, '\n');
  std::vector<std::uint8_t> der;
  if (!Common::DecodeBase64(body, der)) return {};
  return der;
}

}  // namespace TestSupport
