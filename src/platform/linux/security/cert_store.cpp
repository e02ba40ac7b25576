/*
 * Keeps machine-wide certificate stores as folders under the machine root and serves them through
 * Win32-style calls. A certificate is a .der file named by its SHA-1 thumbprint, with a .prop file
 * beside it when it has properties. Opening reads the folder into a CertStore in memory, and
 * enumeration hands out contexts that point into it, so a store must stay open while its contexts
 * are in use. Adding and deleting change the files, not stores already open, and finish by
 * replacing the generation file, which CertMachineStoreStamp includes in the value callers compare
 * to notice a change.
 */
#include "platform/security/cert_store.h"

#include <dirent.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string_view>

#include "platform/system/ascii_text.h"
#include "platform/system/last_error.h"
#include "platform/linux/files/file_host.h"
#include "platform/machine/machine_root.h"
#include "platform/machine/machine_text.h"

namespace Platform {

using namespace Win32;

namespace {

constexpr std::uint32_t kCryptBadEncoding = 0x8009310B;  // CRYPT_E_ASN1_BADTAG
constexpr std::size_t kMaxCertificateSize = 1 << 20;
constexpr std::size_t kMaxPropertySize = 1 << 14;
// Read only while ROOT is being seeded; once the ROOT folder exists, the store's own files are
// what counts.
constexpr const char* kHostBundle = "/etc/ssl/certs/ca-certificates.crt";
constexpr const char* kGenerationFile = "generation";
constexpr std::size_t kGenerationBytes = 16;

// One certificate as read from its files; id is the file name without its suffix. An absent
// usageProperty means no usage was set, while a present but empty one is a property that lists no
// usages, and CertGetEnhancedKeyUsage treats the two differently.
struct StoredCertificate {
  std::string id;
  std::vector<std::uint8_t> encoded;
  std::uint32_t encodingType = X509_ASN_ENCODING;
  std::optional<std::vector<std::string>> usageProperty;
};

struct FolderClose {
  void operator()(DIR* folder) const { ::closedir(folder); }
};

// The name without the suffix; empty when it does not end in it.
std::string_view StemOf(std::string_view name, std::string_view suffix) {
  // The size must be strictly greater, so a file named just ".der" yields an empty stem and is
  // passed over like a file with another suffix.
  return name.size() > suffix.size() && name.ends_with(suffix) ? name.substr(0, name.size() - suffix.size())
                                                               : std::string_view();
}

// The real type behind the CERT_CONTEXT pointers handed out here. The functions below cast back to
// it, so they may only be given contexts made in this file. For a context from a store, index is
// the position in its certificates and owned stays empty.
struct EnumeratedContext : CERT_CONTEXT {
  std::size_t index = 0;
  std::vector<std::uint8_t> owned;  // the bytes of a context made without a store
};

// The name becomes a folder name, so '/' and '.' are refused: it cannot lead out of the certs
// folder, nor name the generation or seeding side folders, which contain other characters.
bool IsValidStoreName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_';
  });
}

std::string StoreFolder(const std::string& name) { return GetMachineRoot() + "/certs/" + name; }

// Splits at commas and drops empty items: "1.2,,3.4," gives "1.2" and "3.4", because the second
// comma has start equal to end and the last one leaves nothing behind it. Empty text gives an
// empty list.
std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> items;
  std::size_t start = 0;
  while (start <= text.size() && !text.empty()) {
    const std::size_t comma = text.find(',', start);
    const std::size_t end = comma == std::string::npos ? text.size() : comma;
    if (end > start) items.push_back(text.substr(start, end - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return items;
}

// Reads "name=value" lines as WriteCertificate writes them. Lines without '=' and unknown names
// are skipped, and fields without a line keep their defaults; if a name is repeated, the last line
// wins.
void ParseProperties(const std::string& text, StoredCertificate& certificate) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string name = line.substr(0, equals);
    const std::string value = line.substr(equals + 1);
    if (name == "encoding") {
      certificate.encodingType = static_cast<std::uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
    } else if (name == "usage") {
      certificate.usageProperty = SplitList(value);
    }
  }
}

// The name follows from the bytes alone, so adding the same certificate again overwrites its file,
// and deleting finds it without a search.
std::string Thumbprint(const std::vector<std::uint8_t>& encoded) {
  unsigned char digest[SHA_DIGEST_LENGTH];
  SHA1(encoded.data(), encoded.size(), digest);
  return HexDigits(digest, sizeof digest);
}

bool WriteFile(const std::filesystem::path& path, const void* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  return static_cast<bool>(out);
}

// Writes the files of one certificate but leaves the generation alone; the caller renews it once
// its writes are done, which lets seeding write many certificates under one generation.
bool WriteCertificate(const std::filesystem::path& folder, const std::vector<std::uint8_t>& encoded,
                      const std::optional<std::vector<std::string>>& usage, std::uint32_t encodingType) {
  const std::string id = Thumbprint(encoded);
  if (!WriteFile(folder / (id + ".der"), encoded.data(), encoded.size())) return false;
  std::string properties;
  // The default encoding is not written, since a StoredCertificate starts with it; a certificate
  // with that encoding and no usage therefore needs no .prop file.
  if (encodingType != X509_ASN_ENCODING) properties += "encoding=" + std::to_string(encodingType) + "\n";
  if (usage) {
    properties += "usage=";
    // The usages "a" and "b" become "usage=a,b". An empty list becomes "usage=", which
    // ParseProperties reads back as a present but empty property.
    for (std::size_t i = 0; i < usage->size(); ++i) properties += (i ? "," : "") + (*usage)[i];
    properties += "\n";
  }
  std::error_code ignored;
  // A certificate added again without properties must lose its earlier ones, so an old .prop file
  // is removed. It is usually not there, and that is no error.
  if (properties.empty()) {
    std::filesystem::remove(folder / (id + ".prop"), ignored);
    return true;
  }
  return WriteFile(folder / (id + ".prop"), properties.data(), properties.size());
}

// Every write to a store ends by giving it a new generation, so readers learn
// of a change from one small file instead of looking at every certificate.
// Random rather than counted: writers in several processes need no lock, and
// a rename makes the new value appear whole.
bool RenewGeneration(const std::filesystem::path& folder) {
  unsigned char token[kGenerationBytes];
  if (RAND_bytes(token, sizeof token) != 1) {
    ERR_clear_error();
    return false;
  }
  const std::string text = HexDigits(token, sizeof token);
  // The random token in the staged name keeps writers from sharing a staged file, and the name
  // ends in neither .der nor .prop, so opening a store passes over it.
  const std::filesystem::path staged = folder / (std::string(kGenerationFile) + "." + text);
  if (!WriteFile(staged, text.data(), text.size())) return false;
  std::error_code error;
  std::filesystem::rename(staged, folder / kGenerationFile, error);
  if (error) std::filesystem::remove(staged, error);
  return !error;
}

// ROOT starts as the host's trusted CAs. Written to a side folder and renamed,
// so a second process sees either nothing or the whole store.
bool SeedRootStore(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(folder).parent_path(), error);
  if (error) return false;
  // The process id keeps processes seeding at once apart, for example ROOT.seed-4242 for process
  // 4242. What an earlier process with the same id left behind is cleared first.
  const std::string staging = folder + ".seed-" + std::to_string(::getpid());
  std::filesystem::remove_all(staging, error);
  if (!std::filesystem::create_directory(staging, error)) return false;
  // Without a readable bundle the loop does not run, and ROOT is made with no certificates.
  std::unique_ptr<BIO, decltype(&BIO_free)> bundle(BIO_new_file(kHostBundle, "r"), &BIO_free);
  while (bundle) {
    X509* certificate = PEM_read_bio_X509(bundle.get(), nullptr, nullptr, nullptr);
    if (certificate == nullptr) break;
    unsigned char* der = nullptr;
    const int length = i2d_X509(certificate, &der);
    X509_free(certificate);
    if (length <= 0) continue;
    std::vector<std::uint8_t> encoded(der, der + length);
    OPENSSL_free(der);
    WriteCertificate(staging, encoded, std::nullopt, X509_ASN_ENCODING);
  }
  // Reading up to the end of a PEM file leaves an error in OpenSSL's queue, which later calls on
  // this thread could mistake for their own.
  ERR_clear_error();
  RenewGeneration(staging);
  // The rename fails when another process has already put a filled ROOT in place. This copy is
  // then dropped, and the result below asks only whether the folder exists, so losing that race
  // still counts as success.
  std::filesystem::rename(staging, folder, error);
  if (error) std::filesystem::remove_all(staging, error);
  return std::filesystem::is_directory(folder);
}

}  // namespace

// The certificates as they were when the store was opened. The vector must not change afterwards,
// because contexts hold pointers to its bytes and positions in it.
struct CertStore {
  std::vector<StoredCertificate> certificates;
};

// Returns a store the caller must give to CertCloseStore, or null with the last error set. A
// missing ROOT is seeded even when opened read-only; other stores are created only without the
// read-only flag. A missing CA opens as an empty store, and any other that is missing fails with
// ERROR_FILE_NOT_FOUND.
HCERTSTORE CertOpenSystemStoreLocalMachine(const char* name, std::uint32_t flags) noexcept {
  try {
    if (name == nullptr || !IsValidStoreName(name)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    // Folder names are case-sensitive on the host, so "root" and "Root" are both brought to ROOT.
    const std::string storeName = UpperAscii(name);
    const std::string folder = StoreFolder(storeName);
    if (!std::filesystem::is_directory(folder)) {
      const bool made = storeName == "ROOT" ? SeedRootStore(folder)
                                              : (flags & CERT_STORE_READONLY_FLAG) == 0 &&
                                                    std::filesystem::create_directories(folder);
      if (!made && storeName != "CA") {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
      }
    }
    auto store = std::make_unique<CertStore>();
    std::unique_ptr<DIR, FolderClose> listing(::opendir(folder.c_str()));
    if (!listing) return store.release();  // CA before its first certificate
    std::vector<std::string> ids;
    // Most certificates have no properties: only the listed ones are opened.
    std::set<std::string> withProperties;
    while (const dirent* entry = ::readdir(listing.get())) {
      if (const std::string_view id = StemOf(entry->d_name, ".der"); !id.empty()) ids.emplace_back(id);
      if (const std::string_view id = StemOf(entry->d_name, ".prop"); !id.empty()) withProperties.emplace(id);
    }
    // Folder listings come in no set order; sorting by thumbprint makes enumeration the same from
    // one open to the next.
    std::sort(ids.begin(), ids.end());
    // The descriptor belongs to listing, which must outlive the reads below. Reading relative to
    // it stays with the folder that was listed even if its path is renamed meanwhile.
    const int folderFd = ::dirfd(listing.get());
    for (std::string& id : ids) {
      StoredCertificate certificate;
      std::string bytes;
      // A certificate file that cannot be read is left out, and the rest of the store still opens.
      if (!Detail::ReadHostFileAt(folderFd, id + ".der", kMaxCertificateSize, bytes)) continue;
      certificate.encoded.assign(bytes.begin(), bytes.end());
      std::string properties;
      if (withProperties.count(id) != 0 &&
          Detail::ReadHostFileAt(folderFd, id + ".prop", kMaxPropertySize, properties)) {
        ParseProperties(properties, certificate);
      }
      // Moved only now, since id is still needed above for the .prop name and its lookup.
      certificate.id = std::move(id);
      store->certificates.push_back(std::move(certificate));
    }
    return store.release();
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

// A text that changes when the store does, made without reading any certificate. Callers should
// only compare it for equality. It is empty when the name is invalid, the store has no folder or
// the call fails.
std::string CertMachineStoreStamp(const char* name) noexcept {
  try {
    if (name == nullptr || !IsValidStoreName(name)) return std::string();
    const std::string folder = StoreFolder(UpperAscii(name));
    // The folder's own times catch files added, removed or renamed on the
    // host behind the platform's back; the generation, every platform write.
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::string();
    std::string generation;
    // The 16 random bytes are written as 32 hex digits, hence twice the size. The result is not
    // checked: a store without a generation file is still told apart by its folder's identity and
    // times.
    Detail::ReadHostFile(folder + "/" + kGenerationFile, 2 * kGenerationBytes, generation);
    std::string stamp = folder;
    for (const long long part : {static_cast<long long>(info.st_dev), static_cast<long long>(info.st_ino),
                                 static_cast<long long>(info.st_mtim.tv_sec),
                                 static_cast<long long>(info.st_mtim.tv_nsec),
                                 static_cast<long long>(info.st_ctim.tv_sec),
                                 static_cast<long long>(info.st_ctim.tv_nsec)}) {
      stamp += "|" + std::to_string(part);
    }
    return stamp + "|" + generation;
  } catch (...) {
    return std::string();
  }
}

// Frees the certificate bytes too, so contexts enumerated from this store must not be read
// afterwards. Null is accepted.
bool CertCloseStore(HCERTSTORE store) noexcept {
  delete store;
  return true;
}

// Takes over previous and frees it, also when it returns null, so a full loop needs no cleanup,
// but a caller that stops early must free the last context itself. With two certificates, null
// gives index 0, index 0 gives 1, and index 1 asks for 2 and ends with CRYPT_E_NOT_FOUND.
const CERT_CONTEXT* CertEnumCertificatesInStore(HCERTSTORE store, const CERT_CONTEXT* previous) noexcept {
  std::size_t next = 0;
  if (previous != nullptr) {
    // The position has to be taken before previous is freed.
    next = static_cast<const EnumeratedContext*>(previous)->index + 1;
    CertFreeCertificateContext(previous);
  }
  if (store == nullptr || next >= store->certificates.size()) {
    SetLastError(CRYPT_E_NOT_FOUND);
    return nullptr;
  }
  auto* context = new (std::nothrow) EnumeratedContext;
  if (context == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  const StoredCertificate& certificate = store->certificates[next];
  context->dwCertEncodingType = certificate.encodingType;
  context->pbCertEncoded = certificate.encoded.data();
  context->cbCertEncoded = static_cast<std::uint32_t>(certificate.encoded.size());
  context->hCertStore = store;
  context->index = next;
  return context;
}

// The cast matters: deleting through the CERT_CONTEXT type would not destroy owned. Bytes of a
// context from a store belong to the store and stay.
void CertFreeCertificateContext(const CERT_CONTEXT* context) noexcept {
  delete static_cast<const EnumeratedContext*>(context);
}

const CERT_CONTEXT* CertCreateCertificateContext(std::uint32_t encodingType, const std::uint8_t* encoded,
                                                 std::uint32_t size) noexcept {
  try {
    const unsigned char* cursor = encoded;
    std::unique_ptr<X509, decltype(&X509_free)> x509(encoded != nullptr ? d2i_X509(nullptr, &cursor, size) : nullptr,
                                                     &X509_free);
    // The decoder moves cursor past what it read, so the input must be exactly one certificate:
    // with size 800 and a certificate of 790 bytes, cursor stops ten bytes short and the input is
    // refused.
    if (!x509 || cursor != encoded + size) {
      ERR_clear_error();
      SetLastError(kCryptBadEncoding);
      return nullptr;
    }
    auto context = std::make_unique<EnumeratedContext>();
    // The context keeps its own copy, so the caller may release encoded after the call. The
    // decoded X509 served only as a check.
    context->owned.assign(encoded, encoded + size);
    context->dwCertEncodingType = encodingType;
    context->pbCertEncoded = context->owned.data();
    context->cbCertEncoded = size;
    return context.release();
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

// Looks at the stored usage property first and then at the extension inside the certificate; each
// of the two flags limits the search to one of them. Success with an empty list means a property
// that lists nothing, whereas CRYPT_E_NOT_FOUND means no usage was found where it looked.
bool CertGetEnhancedKeyUsage(const CERT_CONTEXT* context, std::uint32_t flags,
                             std::vector<std::string>& usages) noexcept {
  try {
    usages.clear();
    if (context == nullptr) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
    // A context without a store has no properties.
    const auto* entry = static_cast<const EnumeratedContext*>(context);
    const StoredCertificate* certificate =
        context->hCertStore != nullptr ? &context->hCertStore->certificates[entry->index] : nullptr;
    if ((flags & CERT_FIND_EXT_ONLY_ENHKEY_USAGE_FLAG) == 0 && certificate != nullptr &&
        certificate->usageProperty) {
      usages = *certificate->usageProperty;
      return true;
    }
    if ((flags & CERT_FIND_PROP_ONLY_ENHKEY_USAGE_FLAG) != 0) {
      SetLastError(CRYPT_E_NOT_FOUND);
      return false;
    }
    const unsigned char* cursor = context->pbCertEncoded;
    std::unique_ptr<X509, decltype(&X509_free)> x509(d2i_X509(nullptr, &cursor, context->cbCertEncoded),
                                                     &X509_free);
    if (!x509) {
      ERR_clear_error();
      SetLastError(kCryptBadEncoding);
      return false;
    }
    int critical = 0;
    auto* usage = static_cast<EXTENDED_KEY_USAGE*>(
        X509_get_ext_d2i(x509.get(), NID_ext_key_usage, &critical, nullptr));
    if (usage == nullptr) {
      // OpenSSL sets critical to -1 only when the extension is absent. Other values with a null
      // result mean it is repeated or does not decode.
      SetLastError(critical == -1 ? CRYPT_E_NOT_FOUND : kCryptBadEncoding);
      return false;
    }
    for (int i = 0; i < sk_ASN1_OBJECT_num(usage); ++i) {
      char text[128];
      // The last argument asks for the dotted number even when OpenSSL knows a name for the usage.
      if (OBJ_obj2txt(text, sizeof text, sk_ASN1_OBJECT_value(usage, i), 1) > 0) usages.emplace_back(text);
    }
    EXTENDED_KEY_USAGE_free(usage);
    return true;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
}

// Creates the store on first use. The certificate is written before the generation is renewed, so
// a reader that sees the new generation also finds the certificate.
bool CertAddToMachineStore(const char* name, const std::vector<std::uint8_t>& encoded,
                           const std::optional<std::vector<std::string>>& usageProperty,
                           std::uint32_t encodingType) noexcept {
  try {
    if (name == nullptr || !IsValidStoreName(name) || encoded.empty()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
    const std::string storeName = UpperAscii(name);
    const std::string folder = StoreFolder(storeName);
    if (!std::filesystem::is_directory(folder)) {
      // Seed ROOT first so adding to it never hides the host's CAs.
      const bool made = storeName == "ROOT" ? SeedRootStore(folder) : std::filesystem::create_directories(folder);
      if (!made) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
      }
    }
    if (!WriteCertificate(folder, encoded, usageProperty, encodingType) || !RenewGeneration(folder)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return false;
    }
    return true;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
}

bool CertDeleteFromMachineStore(const char* name, const std::vector<std::uint8_t>& encoded) noexcept {
  try {
    if (name == nullptr || !IsValidStoreName(name) || encoded.empty()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
    const std::filesystem::path folder = StoreFolder(UpperAscii(name));
    const std::string id = Thumbprint(encoded);
    std::error_code error;
    // A false result without an error means the file was not there, which is reported as not found
    // rather than denied.
    if (!std::filesystem::remove(folder / (id + ".der"), error)) {
      SetLastError(error ? ERROR_ACCESS_DENIED : CRYPT_E_NOT_FOUND);
      return false;
    }
    // The .prop file goes second because opening lists certificates by their .der files, so one
    // left alone is ignored. A certificate without properties has none, and that sets no error.
    std::filesystem::remove(folder / (id + ".prop"), error);
    if (error || !RenewGeneration(folder)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return false;
    }
    return true;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
}

}  // namespace Platform
