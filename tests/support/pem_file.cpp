/*
 * Reads the first certificate of a PEM file with OpenSSL and returns it as DER, or nothing when
 * the file cannot be opened or parsed.
 */
#include "support/pem_file.h"

#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>

namespace TestSupport {

std::vector<std::uint8_t> PemFileToDer(const std::string& path) {
  std::vector<std::uint8_t> der;
  FILE* file = std::fopen(path.c_str(), "r");
  if (file == nullptr) return der;
  X509* certificate = PEM_read_X509(file, nullptr, nullptr, nullptr);
  std::fclose(file);
  if (certificate == nullptr) return der;
  unsigned char* bytes = nullptr;
  // Given a null pointer, i2d_X509 allocates the buffer itself, so it is freed here after the
  // copy.
  const int length = i2d_X509(certificate, &bytes);
  if (length > 0) der.assign(bytes, bytes + length);
  OPENSSL_free(bytes);
  X509_free(certificate);
  return der;
}

}  // namespace TestSupport
