// The trust check of one signed package of the sample set on its first use
// (the stores changed since the last check, as in a new process: the
// machine's stores are read again and no verdict is kept), in pairs with
// `openssl verify` of the package's signer against the same stores written
// as PEM (ROOT as the trusted roots, CA as the untrusted intermediates); and
// the read of the stores alone, which a first check pays.
#include <benchmark/benchmark.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "paired_runs.h"
#include "platform/linux/trust/file_trust.h"
#include "platform/security/cert_store.h"
#include "platform/security/machine_certificates.h"
#include "support/build_paths.h"
#include "support/machine_fixture.h"
#include "support/pem_file.h"
#include "support/spawn.h"

namespace {

const std::string kSamples = TestSupport::SamplesDir();
const std::string kPackage = kSamples + "/files/AgentCore.msi";

// A fresh machine whose ROOT store (seeded from the host) also holds the
// samples' CA; each Touch makes both stores look changed.
struct TrustingMachine {
  TestMachine machine;
  std::vector<std::uint8_t> ca = TestSupport::PemFileToDer(kSamples + "/ca/ca.pem");
  bool ready = Touch();
  std::string Path(const std::string& name) const { return machine.Folder() + "/" + name; }
  // Writing a certificate again renews its store's generation.
  bool Touch() const {
    return Platform::CertAddToMachineStore("ROOT", ca, std::nullopt) &&
           Platform::CertAddToMachineStore("CA", ca, std::nullopt) && Platform::CertDeleteFromMachineStore("CA", ca);
  }
};

// Writes a store's certificates as PEM; how many were written.
int WriteStoreAsPem(const char* name, const std::string& path) {
  int written = 0;
  FILE* out = std::fopen(path.c_str(), "w");
  Platform::HCERTSTORE store = Platform::CertOpenSystemStoreLocalMachine(name, Platform::CERT_STORE_READONLY_FLAG);
  for (auto* context = store != nullptr ? Platform::CertEnumCertificatesInStore(store, nullptr) : nullptr;
       context != nullptr && out != nullptr; context = Platform::CertEnumCertificatesInStore(store, context)) {
    const unsigned char* bytes = context->pbCertEncoded;
    if (X509* certificate = d2i_X509(nullptr, &bytes, context->cbCertEncoded)) {
      written += PEM_write_X509(out, certificate);
      X509_free(certificate);
    }
  }
  if (store != nullptr) Platform::CertCloseStore(store);
  if (out != nullptr) std::fclose(out);
  return written;
}

// ratio = our first check of the package / `openssl verify` of its signer.
void BM_FileTrustFirstUseAgainstOpensslVerify(benchmark::State& state) {
  const TrustingMachine machine;
  if (!machine.ready) return state.SkipWithError("no machine");
  const std::string roots = machine.Path("roots.pem");
  const std::string intermediates = machine.Path("intermediates.pem");
  if (WriteStoreAsPem("ROOT", roots) < 2) return state.SkipWithError("no roots");
  std::vector<std::string> verify = {"openssl", "verify", "-CAfile", roots};
  if (WriteStoreAsPem("CA", intermediates) > 0) verify.insert(verify.end(), {"-untrusted", intermediates});
  verify.push_back(kSamples + "/ca/signer.pem");
  BenchPairs::RunTimedPairs(state,
                            {[&] { return Platform::Detail::VerifyFileTrust(kPackage).result == 0; },
                             [&] { machine.Touch(); }},
                            {[&] { return TestSupport::WaitProgram(TestSupport::SpawnProgram(verify)) == 0; }},
                            "ours_ms", "openssl_verify_ms");
}
BENCHMARK(BM_FileTrustFirstUseAgainstOpensslVerify)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(41)
    ->UseManualTime();

// The stores read into the index, as the first check after a change reads them.
void BM_TrustStoreFirstUse(benchmark::State& state) {
  const TrustingMachine machine;
  if (!machine.ready) return state.SkipWithError("no machine");
  std::vector<double> times;
  for (auto _ : state) {
    machine.Touch();
    const auto start = std::chrono::steady_clock::now();
    const auto certificates = Platform::CurrentMachineCertificates();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!certificates) return state.SkipWithError("no index");
    state.SetIterationTime(ms / 1000);
    times.push_back(ms);
  }
  state.counters["median_ms"] = BenchPairs::Percentile(times, 0.5);
  state.counters["p10_ms"] = BenchPairs::Percentile(times, 0.1);
  state.counters["p90_ms"] = BenchPairs::Percentile(times, 0.9);
}
BENCHMARK(BM_TrustStoreFirstUse)->Unit(benchmark::kMillisecond)->Iterations(101)->UseManualTime();

}  // namespace
