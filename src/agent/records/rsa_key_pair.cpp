/*
 * Stores RSA keys as PEM texts and uses OpenSSL to sign, verify and build public keys from web key
 * numbers. Creating a pair only copies text; the PEM is parsed anew on each signing or
 * verification, so a malformed key first shows up there. OpenSSL objects sit in owning pointers
 * that free them on every exit, and failed steps leave through Fail as an RsaException.
 */
#include "agent/records/rsa_key_pair.h"

#include <openssl/bio.h>
#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>

#include <memory>

#include "agent/records/base64_url.h"

namespace Tlv {
namespace {

// Takes the newest entry of the thread's OpenSSL error queue as the exception text, then empties
// the queue so that a later failure cannot report this one's leftovers.
[[noreturn]] void Fail() {
  char text[256] = {};
  ERR_error_string_n(ERR_peek_last_error(), text, sizeof(text));
  ERR_clear_error();
  throw RsaException(text);
}

// The free function is a template argument, so the deleter holds no state. It must return void.
template <typename T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* object) const { Free(object); }
};
// BIO_free returns an int and so does not fit Deleter's signature; this wrapper drops the result.
void FreeBio(BIO* bio) { BIO_free(bio); }
using Bio = std::unique_ptr<BIO, Deleter<BIO, FreeBio>>;
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using DigestContext = std::unique_ptr<EVP_MD_CTX, Deleter<EVP_MD_CTX, EVP_MD_CTX_free>>;
using KeyContext = std::unique_ptr<EVP_PKEY_CTX, Deleter<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;
using Bignum = std::unique_ptr<BIGNUM, Deleter<BIGNUM, BN_free>>;
using ParamBuilder = std::unique_ptr<OSSL_PARAM_BLD, Deleter<OSSL_PARAM_BLD, OSSL_PARAM_BLD_free>>;
using Params = std::unique_ptr<OSSL_PARAM, Deleter<OSSL_PARAM, OSSL_PARAM_free>>;

// The BIO reads the string's own memory without copying it, so the text must outlive the BIO and
// stay unchanged; a temporary string would leave it dangling.
Bio ReadOnlyBio(const std::string& text) {
  Bio bio(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
  if (!bio) Fail();
  return bio;
}

// Reads the decoded bytes as an unsigned big-endian number: "AQAB" decodes to 01 00 01, which is
// 65536 + 0 + 1 = 65537.
Bignum DecodeNumber(const std::string& text) {
  const std::string bytes = DecodeBase64Url(text);
  Bignum number(BN_bin2bn(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), nullptr));
  if (!number) Fail();
  return number;
}

// For OpenSSL calls that report success as exactly 1; zero and negative results both raise.
void Check(int result) {
  if (result != 1) Fail();
}

}  // namespace

RsaKeyPair* CreateRsaKeyPair(const char* privatePem, std::size_t privateLength, const char* publicPem,
                             std::size_t publicLength) {
  // The unique_ptr frees the pair if copying either text throws; release then hands ownership to
  // the caller.
  auto pair = std::make_unique<RsaKeyPair>();
  pair->privatePem.assign(privatePem, privateLength);
  pair->publicPem.assign(publicPem, publicLength);
  return pair.release();
}

RsaKeyPair* CopyRsaKeyPair(const RsaKeyPair& pair) { return new RsaKeyPair(pair); }

void ReleaseRsaKeyPair(RsaKeyPair* pair) { delete pair; }

// Goes from numbers to builder, parameter array, key and finally PEM text. The builder keeps only
// pointers to the numbers, so n and e must live until OSSL_PARAM_BLD_to_param has run.
std::string MakePublicKeyPem(const std::string& modulus, const std::string& exponent) {
  const Bignum n = DecodeNumber(modulus);
  const Bignum e = DecodeNumber(exponent);
  ParamBuilder builder(OSSL_PARAM_BLD_new());
  if (!builder) Fail();
  Check(OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_N, n.get()));
  Check(OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_E, e.get()));
  Params params(OSSL_PARAM_BLD_to_param(builder.get()));
  if (!params) Fail();
  KeyContext context(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
  if (!context) Fail();
  Check(EVP_PKEY_fromdata_init(context.get()));
  EVP_PKEY* made = nullptr;
  Check(EVP_PKEY_fromdata(context.get(), &made, EVP_PKEY_PUBLIC_KEY, params.get()));
  // Takes ownership at once, so a failure while writing the PEM still frees the key.
  const Key key(made);
  Bio out(BIO_new(BIO_s_mem()));
  if (!out) Fail();
  Check(PEM_write_bio_PUBKEY(out.get(), key.get()));
  char* data = nullptr;
  const long length = BIO_get_mem_data(out.get(), &data);
  // The data pointer belongs to the BIO and the bytes have no closing zero, so the text is copied
  // by length before the BIO is freed.
  return std::string(data, static_cast<std::size_t>(length));
}

std::string SignSha256(const RsaKeyPair& pair, const std::string& data) {
  const Bio in = ReadOnlyBio(pair.privatePem);
  const Key key(PEM_read_bio_PrivateKey(in.get(), nullptr, nullptr, nullptr));
  if (!key) Fail();
  const DigestContext context(EVP_MD_CTX_new());
  if (!context) Fail();
  const EVP_MD* digest = EVP_get_digestbyname("SHA256");
  if (digest == nullptr) Fail();
  Check(EVP_DigestSignInit(context.get(), nullptr, digest, nullptr, key.get()));
  Check(EVP_DigestSignUpdate(context.get(), data.data(), data.size()));
  std::size_t length = 0;
  // With a null buffer this call only reports the size needed; a 2048-bit key gives 256 bytes. The
  // second call does the signing.
  Check(EVP_DigestSignFinal(context.get(), nullptr, &length));
  if (length == 0) Fail();
  std::string signature(length, '\0');
  std::size_t written = length;
  Check(EVP_DigestSignFinal(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &written));
  // An RSA signature is as long as the modulus, so a different length counts as a failure rather
  // than being trimmed.
  if (written != length) Fail();
  return signature;
}

bool VerifySha256(const std::string& publicPem, const std::string& data, const std::string& signature) {
  const Bio in = ReadOnlyBio(publicPem);
  const Key key(PEM_read_bio_PUBKEY(in.get(), nullptr, nullptr, nullptr));
  if (!key) Fail();
  const DigestContext context(EVP_MD_CTX_new());
  if (!context) Fail();
  Check(EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()));
  const int result = EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                                      signature.size(), reinterpret_cast<const unsigned char*>(data.data()), data.size());
  // A rejected signature can leave entries in the error queue; clearing them keeps a later Fail
  // from reporting them.
  ERR_clear_error();
  // 0 means a mismatch and a negative value an error during the check; both come back as false,
  // unlike an unreadable key, which has already raised.
  return result == 1;
}

}  // namespace Tlv
