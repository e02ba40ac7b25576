// The quiet run's fault sweep: the unattended installation of the sample set
// on a fresh machine while one of its calls that change or sync a file fails
// once (support/faults). Whichever call it is, the run ends with 0 and the
// three products whole, or with one line on standard error that names what
// failed and a documented exit code; each product is whole or absent, and a
// clean run afterwards installs all three. The calls are dealt out to
// shards, which ctest runs side by side.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/program_run.h"
#include "e2e/sample_install.h"
#include "support/file_faults.h"
#include "support/sample_set.h"

namespace {

using E2E::ProgramRun;

constexpr int kShards = 12;
constexpr std::size_t kCodeLength = 38;
constexpr char kPrerequisite[] = "OrvaRuntimeSetup.exe";
// What the engine answers for a failed installation; a file call that fails
// gives no reason for another (1618 would say that another one runs).
constexpr char kFatalResult[] = "1603";

TestSupport::ProgramResult InstallSampleSet(ProgramRun& run, const std::vector<std::string>& environment = {}) {
  return run.Start(E2E::SampleInstallArguments(TestSupport::SamplesFile("")), environment);
}

std::size_t CachedPackages(const ProgramRun& run) {
  std::error_code error;
  const std::filesystem::directory_iterator entries(run.HostPath(L"C:\\Windows\\Installer"), error);
  return error ? 0 : static_cast<std::size_t>(std::distance(begin(entries), end(entries)));
}

struct Products {
  std::set<std::string> whole;  // packages
  std::string wrong;            // empty when each is whole or absent
};

// Each product must be whole (listed as installed, every file there with its
// bytes) or absent (not listed, none of its files there), with one cached
// package for each product listed.
Products JudgeProducts(const ProgramRun& run) {
  const std::vector<std::string> listed = E2E::ProductBlocks(run.Products());
  const auto hostPath = [&run](const std::wstring& path) { return run.HostPath(path); };
  Products products;
  std::ostringstream wrong;
  std::size_t found = 0;
  for (std::size_t i = 0; i < E2E::SampleSetProducts().size(); ++i) {
    const E2E::SampleProduct& product = E2E::SampleSetProducts()[i];
    const std::string code = std::string(E2E::kSampleProductCodes).substr(i * kCodeLength, kCodeLength);
    const auto block = std::find_if(listed.begin(), listed.end(),
                                    [&code](const std::string& text) { return text.rfind(code, 0) == 0; });
    if (block == listed.end()) {
      for (const std::string& source : E2E::FilesPresent(product, hostPath))
        wrong << product.name << " not listed, yet its " << source << " is there; ";
      continue;
    }
    ++found;
    const bool listedWhole = *block == E2E::SampleProductBlock(code, product, ORVA_VERSION);
    if (!listedWhole) wrong << "listed as " << *block << "; ";
    const std::vector<std::string> notWhole = E2E::FilesNotWhole(product, hostPath);
    for (const std::string& source : notWhole) wrong << product.name << " listed, but its " << source << " is not; ";
    if (listedWhole && notWhole.empty()) products.whole.insert(product.package);
  }
  if (found != listed.size()) wrong << listed.size() - found << " products listed that are not the set's; ";
  if (CachedPackages(run) != listed.size())
    wrong << CachedPackages(run) << " cached packages for " << listed.size() << " products; ";
  products.wrong = wrong.str();
  return products;
}

std::string AllWholeWrong(const ProgramRun& run) {
  const Products products = JudgeProducts(run);
  if (products.whole.size() == E2E::SampleSetProducts().size()) return products.wrong;
  return products.wrong + "only " + std::to_string(products.whole.size()) + " products whole; ";
}

// The shim's calls on an open descriptor: the file layer's error for them
// carries no path (its file objects keep only their handle), so the line
// cannot name the file unless an installation names its package.
bool OnDescriptor(const std::string& call) {
  static const std::set<std::string> calls = {
      "write", "pwrite",    "pwrite64",        "writev",    "pwritev",   "sendfile",    "sendfile64",
      "fsync", "fdatasync", "copy_file_range", "fallocate", "ftruncate", "ftruncate64", "posix_fallocate"};
  return calls.count(call) != 0;
}

// Whether the text names what failed: the file or folder of the failed call
// ("NAME PATH" from the shim), the package being installed, or the root.
bool NamesWhatFailed(const std::string& text, const std::string& failed, const std::string& root) {
  const std::size_t blank = failed.find(' ');
  const std::filesystem::path path = blank == std::string::npos ? "" : failed.substr(blank + 1);
  std::vector<std::string> names = {path.filename().string(), path.parent_path().filename().string(), root,
                                    kPrerequisite};
  for (const E2E::SampleProduct& product : E2E::SampleSetProducts()) names.push_back(product.package);
  const bool named = std::any_of(names.begin(), names.end(), [&text](const std::string& name) {
    return !name.empty() && text.find(name) != std::string::npos;
  });
  return named || OnDescriptor(failed.substr(0, blank));
}

// What is wrong with a failed run's standard error: one line, "orva-setup:
// <what failed> Error 0x<code>, exit status <its low byte>; <the logs>.",
// naming what failed, its status the run's; a package named as failed must
// have failed as a fatal error and be absent.
std::string LineWrong(const ProgramRun& run, const TestSupport::ProgramResult& result, const std::string& failed,
                      const Products& products) {
  static const std::regex line(
      "orva-setup: (.+) Error 0x([0-9a-f]+), exit status ([0-9]+); (the logs are in '(.*)'|no log was written)\\.\n");
  static const std::regex packageFailed("Failed to install the (.+)\\. Result code is '([0-9]+)'\\.");
  std::smatch parts;
  if (!std::regex_match(result.errors, parts, line)) return "standard error is not one failure line; ";
  std::ostringstream wrong;
  const std::string text = parts[1].str();
  const unsigned long code = std::stoul(parts[2].str(), nullptr, 16);
  if (static_cast<int>(code & 0xFF) != result.exitCode || std::stoi(parts[3].str()) != result.exitCode)
    wrong << "the line's code and status are not the exit status; ";
  if (parts[5].matched && parts[5].str() != run.LogFolder()) wrong << "the line names another log folder; ";
  if (!NamesWhatFailed(text, failed, run.Root())) wrong << "the line does not name what failed; ";
  std::smatch package;
  if (std::regex_search(text, package, packageFailed) && package[1].str() != kPrerequisite) {
    if (package[2].str() != kFatalResult) wrong << "the package's result is not " << kFatalResult << "; ";
    if (products.whole.count(package[1].str()) != 0) wrong << package[1].str() << " failed, yet it is installed; ";
  }
  return wrong.str();
}

class QuietRunFaultSweep : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
    if (calls_ == 0) calls_ = CountCalls();
    ASSERT_GT(calls_, 0u) << "a clean run under the shim did not install the set";
  }

  // The file calls of a clean run under the shim; 0 when it went wrong.
  static unsigned long CountCalls() {
    ProgramRun run;
    if (!run.TrustSamplesCa()) return 0;
    const std::string report = run.Path("calls");
    const auto result = InstallSampleSet(run, TestSupport::FileFaultEnvironment("orva-setup", {}, report));
    const auto counted = TestSupport::ReadFileFaultReport(report);
    if (result.exitCode != 0 || !AllWholeWrong(run).empty() || !counted) return 0;
    return counted->calls;
  }

  // What is wrong after the run with the call failing and, unless it
  // installed the set, after a clean run on the same machine; empty when
  // nothing is.
  static std::string RunCase(unsigned long call, std::string& failed) {
    ProgramRun run;
    if (!run.TrustSamplesCa()) return "the samples' CA could not be trusted";
    const std::string report = run.Path("calls");
    const auto faulted = InstallSampleSet(run, TestSupport::FileFaultEnvironment("orva-setup", {call, false}, report));
    const auto counted = TestSupport::ReadFileFaultReport(report);
    failed = counted ? counted->failed : "";
    std::string wrong;
    if (faulted.exitCode == 0) {
      if (!faulted.errors.empty()) wrong += "ended 0 saying '" + faulted.errors + "'; ";
      wrong += AllWholeWrong(run);
      // A clean run over the whole set would only repair it.
      if (wrong.empty()) return wrong;
    } else {
      const Products products = JudgeProducts(run);
      wrong += LineWrong(run, faulted, failed, products) + products.wrong;
    }
    const auto clean = InstallSampleSet(run);
    if (clean.exitCode != 0) wrong += "the clean run ended " + std::to_string(clean.exitCode) + ": " + clean.errors;
    if (const std::string afterClean = AllWholeWrong(run); !afterClean.empty())
      wrong += "after the clean run: " + afterClean;
    if (!wrong.empty()) wrong = "ended " + std::to_string(faulted.exitCode) + " (" + faulted.errors + "): " + wrong;
    return wrong;
  }

  static unsigned long calls_;
};

unsigned long QuietRunFaultSweep::calls_ = 0;

TEST_P(QuietRunFaultSweep, EachFailingFileCallEndsWithWholeProductsOrALineThatSaysWhy) {
  int cases = 0;
  int wrongCases = 0;
  for (unsigned long call = static_cast<unsigned long>(GetParam()) + 1; call <= calls_; call += kShards) {
    ++cases;
    std::string failed;
    const std::string wrong = RunCase(call, failed);
    if (wrong.empty()) continue;
    ++wrongCases;
    ADD_FAILURE() << "file call " << call << " failing (" << failed << "): " << wrong;
  }
  RecordProperty("cases", cases);
  std::cout << "shard " << GetParam() << " of " << calls_ << " calls: " << cases << " cases, " << wrongCases
            << " wrong\n";
}

INSTANTIATE_TEST_SUITE_P(Shards, QuietRunFaultSweep, ::testing::Range(0, kShards));

}  // namespace
