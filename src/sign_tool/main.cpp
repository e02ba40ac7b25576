// orva-sign: signs a program in the appended module-signature form.
//   orva-sign --cert signer.pem [--chain chain.pem] --key signer.key --in FILE --out FILE
// The PKCS#7 is detached, SHA-256, without signed attributes (as the kernel's
// form), and carries the signer's certificate and the chain's.

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "platform/trust/module_signature.h"

namespace {

struct Options {
  std::string cert, chain, key, in, out;
};

const char kUsage[] = "usage: orva-sign --cert signer.pem [--chain chain.pem] --key signer.key --in FILE --out FILE\n";

// Reads the arguments as name and value pairs and writes each value through the pointer in the
// map. An unknown name, a name without a value or an option whose field is already filled is
// refused; only --chain may be missing.
bool ParseOptions(int argc, char** argv, Options& options) {
  std::map<std::string, std::string*> names = {{"--cert", &options.cert}, {"--chain", &options.chain},
                                               {"--key", &options.key},   {"--in", &options.in},
                                               {"--out", &options.out}};
  for (int i = 1; i < argc; i += 2) {
    auto found = names.find(argv[i]);
    if (found == names.end() || i + 1 >= argc || !found->second->empty()) return false;
    *found->second = argv[i + 1];
  }
  return !options.cert.empty() && !options.key.empty() && !options.in.empty() && !options.out.empty();
}

// Binary mode keeps the bytes as they are, which a signature over them needs. Reaching the end is
// normal, so only bad() counts as a read error.
bool ReadWhole(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Prints the message and then OpenSSL's queued errors. Returns 1 so that main can return the call
// itself; wrong usage returns 2 instead.
int Fail(const std::string& what) {
  std::fprintf(stderr, "orva-sign: %s\n", what.c_str());
  ERR_print_errors_fp(stderr);
  return 1;
}

using BioPtr = std::unique_ptr<BIO, decltype(&BIO_free)>;
using X509Ptr = std::unique_ptr<X509, decltype(&X509_free)>;
using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Pkcs7Ptr = std::unique_ptr<PKCS7, decltype(&PKCS7_free)>;

// Holds null when the file cannot be opened, so callers test it before reading.
BioPtr OpenFile(const std::string& path) { return BioPtr(BIO_new_file(path.c_str(), "rb"), BIO_free); }

// The DER of a detached PKCS#7 over content, empty on failure.
std::string Sign(const Options& options, const std::string& content) {
  BioPtr certFile = OpenFile(options.cert);
  BioPtr keyFile = OpenFile(options.key);
  if (!certFile || !keyFile) return {};
  X509Ptr cert(PEM_read_bio_X509(certFile.get(), nullptr, nullptr, nullptr), X509_free);
  KeyPtr key(PEM_read_bio_PrivateKey(keyFile.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
  if (!cert || !key) return {};

  // PKCS7_PARTIAL leaves the structure open, so that the signer and chain can be added before
  // PKCS7_final computes the signature. PKCS7_BINARY stops OpenSSL from converting line ends. The
  // same flags go to all three calls.
  const int flags = PKCS7_DETACHED | PKCS7_BINARY | PKCS7_NOATTR | PKCS7_PARTIAL;
  Pkcs7Ptr p7(PKCS7_sign(nullptr, nullptr, nullptr, nullptr, flags), PKCS7_free);
  // Also fails when the key does not belong to the certificate.
  if (!p7 || PKCS7_sign_add_signer(p7.get(), cert.get(), key.get(), EVP_sha256(), flags) == nullptr) return {};
  if (!options.chain.empty()) {
    BioPtr chainFile = OpenFile(options.chain);
    if (!chainFile) return {};
    int count = 0;
    while (X509* extra = PEM_read_bio_X509(chainFile.get(), nullptr, nullptr, nullptr)) {
      int added = PKCS7_add_certificate(p7.get(), extra);
      // The PKCS#7 holds its own reference, so this one is released whether or not the adding
      // succeeded.
      X509_free(extra);
      if (added != 1) return {};
      ++count;
    }
    ERR_clear_error();  // the end of the file reads as an error
    // A chain file that was named but yields no certificate is an error, rather than a signature
    // without the chain.
    if (count == 0) return {};
  }
  // The BIO reads content in place without copying it, so content must outlive it. The cast to int
  // relies on the size limit in main.
  BioPtr data(BIO_new_mem_buf(content.data(), static_cast<int>(content.size())), BIO_free);
  if (!data || PKCS7_final(p7.get(), data.get(), flags) != 1) return {};

  // The first call only measures. The second writes and moves the pointer it is given, hence the
  // separate cursor.
  int length = i2d_PKCS7(p7.get(), nullptr);
  if (length <= 0) return {};
  std::string der(static_cast<std::size_t>(length), '\0');
  auto* cursor = reinterpret_cast<unsigned char*>(der.data());
  if (i2d_PKCS7(p7.get(), &cursor) != length) return {};
  return der;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::string content;
  if (!ReadWhole(options.in, content)) return Fail("cannot read " + options.in);
  if (content.size() > 0x7FFFFFFF) return Fail("file too large: " + options.in);
  // Refused so that a second signature is not appended after the first.
  if (Platform::SplitModuleSignature(content)) return Fail("already signed: " + options.in);

  std::string signature = Sign(options, content);
  if (signature.empty()) return Fail("cannot sign with " + options.cert + " and its key");

  // Opened only once the signature exists, so a failure to sign leaves an existing output file
  // untouched.
  std::ofstream out(options.out, std::ios::binary | std::ios::trunc);
  // The trailer comes last and carries the signature's size, so a reader can start at the end of
  // the file and step back to the content.
  out << content << signature << Platform::ModuleSignatureTrailer(static_cast<std::uint32_t>(signature.size()));
  // Closing writes out what is still buffered; testing the stream only afterwards catches a full
  // disk too.
  out.close();
  if (!out) return Fail("cannot write " + options.out);
  // A signed program stays runnable when its source was.
  struct stat source {};
  // The mask drops the file type and keeps the permission bits: 0100755 becomes 0755. A failure
  // here does not fail the signing.
  if (::stat(options.in.c_str(), &source) == 0) ::chmod(options.out.c_str(), source.st_mode & 07777);
  return 0;
}
