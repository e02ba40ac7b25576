// Runs the signature readers on arbitrary bytes as each kind of signed file:
// find the signature, then digest the file.
#include <openssl/evp.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/linux/trust/signed_formats.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace Platform::Detail;
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  for (SignedFormat format : {SignedFormat::Pe, SignedFormat::Msi, SignedFormat::Cab, SignedFormat::Elf}) {
    std::string der;
    std::string digest;
    ExtractSignature(format, file, der);
    AuthenticodeDigest(format, file, EVP_sha256(), digest);
  }
  return 0;
}
