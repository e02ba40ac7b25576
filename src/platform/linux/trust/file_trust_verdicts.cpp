/*
 * Answers a request for a file's verdict from a short list of earlier ones where it can. A call
 * builds a key from the path, the file's identity and the store stamps, and searches the list
 * under its lock. On a miss it makes a full pass without the lock and keeps the result only if the
 * key still holds afterwards. The list is shared by the whole process.
 */
#include <openssl/x509.h>
#include <sys/stat.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <string>

#include "platform/linux/trust/file_trust.h"
#include "platform/security/cert_store.h"

namespace Platform::Detail {
namespace {

// A batch verifies a handful of files, each asked about twice in a row.
constexpr std::size_t kKeptVerdicts = 8;

struct KeptVerdict {
  std::string key;
  std::uint32_t result;
  std::uint32_t lastError;
  bool digestMatches;
  X509Ptr signer;
};

struct Verdicts {
  std::mutex lock;
  std::deque<KeptVerdict> kept;
};

// Allocated on first use and not destroyed, so a check still running while the process exits finds
// a valid lock and list.
Verdicts& KeptVerdicts() {
  static Verdicts* verdicts = new Verdicts;
  return *verdicts;
}

std::atomic<std::uint64_t> g_passes{0};

// Empty when the file cannot be looked at: such a verdict is not kept.
std::string VerdictKey(const std::string& hostPath) {
  struct stat info {};
  if (::stat(hostPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::string();
  std::string key = hostPath;
  for (const long long part : {static_cast<long long>(info.st_dev), static_cast<long long>(info.st_ino),
                               static_cast<long long>(info.st_size), static_cast<long long>(info.st_mtim.tv_sec),
                               static_cast<long long>(info.st_mtim.tv_nsec), static_cast<long long>(info.st_ctim.tv_sec),
                               static_cast<long long>(info.st_ctim.tv_nsec)}) {
    key += "|" + std::to_string(part);
  }
  return key + "|" + CertMachineStoreStamp("ROOT") + "|" + CertMachineStoreStamp("CA");
}

// Takes another reference to the same certificate, so the list and each caller can release theirs
// independently; an absent signer stays null.
X509Ptr CopyOf(const X509Ptr& certificate) {
  if (!certificate) return nullptr;
  X509_up_ref(certificate.get());
  return X509Ptr(certificate.get());
}

FileTrust FromKept(const KeptVerdict& verdict) {
  FileTrust trust;
  trust.result = verdict.result;
  trust.lastError = verdict.lastError;
  trust.digestMatches = verdict.digestMatches;
  trust.signer = CopyOf(verdict.signer);
  return trust;
}

}  // namespace

void CountFileTrustPass() noexcept { g_passes.fetch_add(1); }

std::uint64_t FileTrustPassesForTesting() noexcept { return g_passes.load(); }

FileTrust VerifyFileTrust(const std::string& hostPath) noexcept {
  try {
    const std::string key = VerdictKey(hostPath);
    if (key.empty()) return VerifyFileTrustAfresh(hostPath);
    Verdicts& verdicts = KeptVerdicts();
    {
      std::lock_guard<std::mutex> hold(verdicts.lock);
      for (const KeptVerdict& verdict : verdicts.kept) {
        if (verdict.key == key) return FromKept(verdict);
      }
    }
    // The lock is not held here, so a long pass does not hold up other files. Two threads that
    // miss on one key both make the pass and may both add an entry; the search then takes the
    // first.
    FileTrust trust = VerifyFileTrustAfresh(hostPath);
    // A file changed during the pass gets a new key next time; keep nothing for it.
    if (VerdictKey(hostPath) != key) return trust;
    std::lock_guard<std::mutex> hold(verdicts.lock);
    verdicts.kept.push_back({key, trust.result, trust.lastError, trust.digestMatches, CopyOf(trust.signer)});
    // The ninth verdict pushes out the oldest one added; a hit does not renew an entry's place.
    if (verdicts.kept.size() > kKeptVerdicts) verdicts.kept.pop_front();
    return trust;
  } catch (...) {
    return VerifyFileTrustAfresh(hostPath);
  }
}

}  // namespace Platform::Detail
