#pragma once

// The verdict on a file's signature, shared by WinVerifyTrust and
// MsiGetFileSignatureInformation: the file's digest against the signed one,
// the signer's signature, and the chain from the signer to the machine's
// ROOT store (the CA store and the signature's own certificates supply
// intermediates).

#include <openssl/x509.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Platform::Detail {

struct X509Free {
  void operator()(X509* certificate) const { X509_free(certificate); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;

struct FileTrust {
  // 0, or the WinTrust code of the first check that failed.
  std::uint32_t result = 0;
  // The last error WinVerifyTrust leaves (the reason a signature is missing).
  std::uint32_t lastError = 0;
  // True once the signature decoded and its digest matched the file.
  bool digestMatches = false;
  // The signer's certificate, once the signature decoded.
  X509Ptr signer;
};

// The verdict on the file as it is now. WinVerifyTrust and the signer query
// both ask for the same file in a row: a verdict is kept for the file's
// identity (device, inode, size, change times) and the stamps of the ROOT
// and CA stores, so the file is digested once while neither changes.
FileTrust VerifyFileTrust(const std::string& hostPath) noexcept;
// The same without the kept verdicts: a full pass over the file.
FileTrust VerifyFileTrustAfresh(const std::string& hostPath) noexcept;
// How many full passes were made in this process.
std::uint64_t FileTrustPassesForTesting() noexcept;
void CountFileTrustPass() noexcept;

}  // namespace Platform::Detail
