/*
 * Reads a whole certificate file, reduces PEM to DER, checks that the bytes parse as a certificate
 * and then adds them to the named machine store. Each stage that fails prints its own message and
 * ends with exit code 1, so the store is written only after the content has parsed.
 */
#include "machine_tool/cert_command.h"

#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>

#include "machine_tool/tool_io.h"
#include "platform/security/cert_store.h"
#include "platform/machine/machine_text.h"

namespace MachineTool {
namespace {

// The DER of the first PEM certificate of the bytes, else the bytes as they are.
std::vector<std::uint8_t> Der(const std::string& bytes) {
  // The memory BIO reads straight from bytes without copying them, so bytes must outlive it.
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())),
                                                 BIO_free);
  std::unique_ptr<X509, decltype(&X509_free)> cert(
      bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr, X509_free);
  // Without a readable PEM certificate the input is taken for DER and left for the caller to
  // check.
  if (!cert) return {bytes.begin(), bytes.end()};
  unsigned char* der = nullptr;
  // With der null, i2d_X509 allocates the buffer itself, which is why it is released with
  // OPENSSL_free after the copy.
  const int size = i2d_X509(cert.get(), &der);
  if (size <= 0) return {};
  std::vector<std::uint8_t> result(der, der + size);
  OPENSSL_free(der);
  return result;
}

}  // namespace

int RunCertCommand(const std::vector<std::string>& args) {
  if (args.size() != 3 || args[0] != "-addstore") {
    PrintError(L"Usage: orva-machine certutil -addstore STORE FILE\n");
    return 1;
  }
  std::ifstream in(args[2], std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::wstring file = Platform::Utf8ToUtf16Units(args[2]);
  // A file that could not be opened leaves failbit set without eofbit, which is the state tested
  // here.
  if (!in.good() && !in.eof()) {
    PrintError(L"CertUtil: -addstore command FAILED: cannot read " + file + L"\n");
    return 1;
  }
  const std::vector<std::uint8_t> der = Der(bytes);
  // The context serves only as a parse test; it is freed at once and the store gets the DER bytes.
  const Platform::CERT_CONTEXT* context =
      der.empty() ? nullptr
                  : Platform::CertCreateCertificateContext(Platform::X509_ASN_ENCODING, der.data(),
                                                           static_cast<std::uint32_t>(der.size()));
  if (context == nullptr) {
    PrintError(L"CertUtil: -addstore command FAILED: " + file + L" holds no certificate\n");
    return 1;
  }
  Platform::CertFreeCertificateContext(context);
  const std::wstring store = Platform::Utf8ToUtf16Units(args[1]);
  if (!Platform::CertAddToMachineStore(args[1].c_str(), der, std::nullopt)) {
    PrintError(L"CertUtil: -addstore command FAILED: cannot write the store " + store + L"\n");
    return 1;
  }
  Print(store + L"\nCertificate added to store.\nCertUtil: -addstore command completed successfully.\n");
  return 0;
}

}  // namespace MachineTool
