#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/build_paths.h"
#include "support/file_faults.h"
#include "support/file_text.h"
#include "support/spawn.h"
#include "support/temp_folder.h"
#include "platform/machine/machine_root.h"
#include "platform/msi/msi_install.h"
#include "fault_sweep_product.h"

// The engine's fault sweep: an upgrade that replaces the older product, run
// in a child where one memory allocation, or one call that changes or syncs
// a file, fails (once, or from then on). Whatever the child answers, or if
// it dies, the machine ends true: a success leaves version 2 whole and alone,
// a failure version 1, at once or after the next run; the product's folder
// holds only the listed version's files, and no exception leaves the engine.
namespace {

using namespace Platform;
using namespace EngineTest;
namespace fs = std::filesystem;

constexpr int kEscaped = 70;

// Every allocation in the make target's sweep; the suite tries every Nth.
unsigned long AllocationStride() {
  const char* every = std::getenv("ORVA_SWEEP_EVERY_ALLOCATION");
  return every != nullptr && std::string(every) == "1" ? 1 : 97;
}

// Each sweep runs in shards, so that ctest spreads it over the cores.
constexpr int kFileCallShards = 4;
constexpr int kAllocationShards = 8;

struct Fault {
  enum class Kind { None, Allocation, FileCall } kind = Kind::None;
  unsigned long number = 0;
  bool persist = false;

  std::string Name() const {
    if (kind == Kind::None) return "no fault";
    return std::string(kind == Kind::Allocation ? "allocation " : "file call ") + std::to_string(number) +
           (persist ? " and on" : " once");
  }
};

struct ChildRun {
  int status = -1;  // -1: died
  std::uint32_t result = 0;
  unsigned long allocations = 0;
  std::optional<TestSupport::FileFaultReport> files;
  std::string errors;
};

// The machine under the process's calls while it lives.
class UsingRoot {
 public:
  explicit UsingRoot(const std::string& root) { SetMachineRootForTesting(root); }
  ~UsingRoot() { SetMachineRootForTesting(""); }
  UsingRoot(const UsingRoot&) = delete;
  UsingRoot& operator=(const UsingRoot&) = delete;
};

class EngineFaultSweep : public ::testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() {
    packages_ = new TestSupport::TempFolder("engine-sweep");
    problem_ = Sweep::BuildVersion(packages_->Path(), 1, v1_);
    if (!problem_) problem_ = Sweep::BuildVersion(packages_->Path(), 2, v2_);
    if (problem_) return;
    // Version 1 installed, copied for each case.
    template_ = packages_->Path("template");
    const bool made = CreateMachine(template_, kDefaultMachineProfile) == 0;
    const ChildRun first = made ? Run(template_, v1_, {}) : ChildRun();
    if (first.status != 0 || first.result != 0) template_.clear();
  }
  static void TearDownTestSuite() {
    delete packages_;
    packages_ = nullptr;
  }
  void SetUp() override {
    ORVA_REQUIRE_PEER(problem_);
    ASSERT_FALSE(template_.empty()) << "version 1 could not be installed";
  }

  static ChildRun Run(const std::string& root, const std::string& package, const Fault& fault) {
    std::vector<std::string> command = {TestSupport::EngineFaultRunProgram(), root, package, root + "/../install.log"};
    TestSupport::SpawnOptions options;
    const std::string report = root + "/../file-calls";
    if (fault.kind == Fault::Kind::Allocation) {
      command.push_back(std::to_string(fault.number));
      if (fault.persist) command.push_back("persist");
    }
    options.environment = TestSupport::FileFaultEnvironment(
        "orva-engine-fault-run",
        {fault.kind == Fault::Kind::FileCall ? fault.number : 0, fault.persist}, report);
    const TestSupport::ProgramResult child = TestSupport::RunProgram(command, options);
    ChildRun run;
    run.status = child.exitCode;
    run.errors = child.errors;
    std::istringstream(child.output) >> run.result >> run.allocations;
    run.files = TestSupport::ReadFileFaultReport(report);
    return run;
  }

  // The upgrade without a fault: what it counts of allocations and file calls.
  static ChildRun CountedRun() {
    TestSupport::TempFolder folder("engine-sweep-count");
    const std::string root = folder.Path("root");
    fs::copy(template_, root, fs::copy_options::recursive);
    const ChildRun counted = Run(root, v2_, {});
    EXPECT_EQ(counted.status, 0) << counted.errors;
    EXPECT_EQ(counted.result, 0u);
    return counted;
  }

  // What is wrong with the machine after the case; empty when nothing is.
  static std::string Judge(const std::string& root, const ChildRun& run) {
    std::ostringstream wrong;
    const bool died = run.status != 0;
    // Nothing but the fault touches the child: it ends by answering.
    if (run.status == kEscaped) {
      wrong << "an exception escaped MsiInstallProduct; ";
    } else if (died) {
      wrong << "the child died; ";
    }
    const bool succeeded = !died && (run.result == 0 || run.result == Win32::ERROR_SUCCESS_REBOOT_REQUIRED);
    UsingRoot using_(root);
    std::vector<std::wstring> listed = Products();
    if (!died && listed != std::vector<std::wstring>{succeeded ? Sweep::kProductV2 : Sweep::kProductV1})
      wrong << "answered " << run.result << " with " << listed.size() << " products listed; ";
    if (succeeded && FolderFiles() != Sweep::FilesOf(2)) wrong << "answered success with version 2 not whole; ";
    const bool v2 = listed == std::vector<std::wstring>{Sweep::kProductV2};
    if (!v2 && listed != std::vector<std::wstring>{Sweep::kProductV1}) return wrong.str() + "no single product listed";
    // A case that left its work folder is settled by the next run, of the
    // product listed; one that did not must be whole as it stands.
    const char* when = "";
    if (died || !WorkFolders().empty()) {
      const std::uint32_t next = MsiInstallProduct(Wide(v2 ? v2_ : v1_), L"");
      if (next != 0) wrong << "the next run answered " << next << "; ";
      if (Products() != listed) wrong << "the next run changed the products listed; ";
      if (!WorkFolders().empty()) wrong << "a work folder stays after the next run; ";
      when = " after the next run";
    }
    if (FolderFiles() != Sweep::FilesOf(v2 ? 2 : 1)) wrong << "version " << (v2 ? 2 : 1) << " is not whole" << when << "; ";
    if (CachedPackages() != 1) wrong << CachedPackages() << " cached packages" << when << "; ";
    return wrong.str();
  }

  // The files under the product's folder, by path relative to it.
  static Sweep::Files FolderFiles() {
    Sweep::Files files;
    const fs::path folder = Host(Sweep::kFolder);
    std::error_code error;
    for (auto entry = fs::recursive_directory_iterator(folder, error); !error && entry != fs::end(entry);
         entry.increment(error)) {
      if (!entry->is_regular_file()) continue;
      std::wstring relative;
      for (const auto& part : fs::relative(entry->path(), folder)) {
        const std::string name = part.string();
        relative += (relative.empty() ? L"" : L"\\") + std::wstring(name.begin(), name.end());
      }
      files[relative] = TestSupport::ReadFile(entry->path().string());
    }
    return files;
  }

  static std::vector<std::string> WorkFolders() {
    std::vector<std::string> folders;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(GetMachineRoot() + "/installer-work", error))
      folders.push_back(entry.path().string());
    return folders;
  }

  // Runs the shard's share of the faults, each on a copy of the template;
  // one failure per wrong case.
  static void Sweep(const std::vector<Fault>& faults, int shard, int shards) {
    int cases = 0;
    int wrongCases = 0;
    for (std::size_t i = static_cast<std::size_t>(shard); i < faults.size(); i += static_cast<std::size_t>(shards)) {
      const Fault& fault = faults[i];
      ++cases;
      TestSupport::TempFolder folder("engine-sweep-case");
      const std::string root = folder.Path("root");
      fs::copy(template_, root, fs::copy_options::recursive);
      const ChildRun run = Run(root, v2_, fault);
      const std::string wrong = Judge(root, run);
      if (wrong.empty()) continue;
      ++wrongCases;
      ADD_FAILURE() << fault.Name() << " (child " << run.status << ", answered " << run.result
                    << (run.files ? ", failed " + run.files->failed : std::string()) << "): " << wrong
                    << run.errors;
    }
    RecordProperty("cases", cases);
    RecordProperty("wrong", wrongCases);
  }

  static TestSupport::TempFolder* packages_;
  static PeerProblem problem_;
  static std::string v1_;
  static std::string v2_;
  static std::string template_;
};

TestSupport::TempFolder* EngineFaultSweep::packages_ = nullptr;
PeerProblem EngineFaultSweep::problem_;
std::string EngineFaultSweep::v1_;
std::string EngineFaultSweep::v2_;
std::string EngineFaultSweep::template_;

class FileCallSweep : public EngineFaultSweep {};
class AllocationSweep : public EngineFaultSweep {};

TEST_P(FileCallSweep, AFailingFileCallLeavesOneVersionWhole) {
  const ChildRun counted = CountedRun();
  ASSERT_TRUE(counted.files.has_value());
  std::vector<Fault> faults;
  for (unsigned long call = 1; call <= counted.files->calls; ++call) {
    for (const bool persist : {false, true}) faults.push_back({Fault::Kind::FileCall, call, persist});
  }
  Sweep(faults, GetParam(), kFileCallShards);
}

TEST_P(AllocationSweep, AFailingAllocationLeavesOneVersionWhole) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers bring allocators of their own";
#endif
  const ChildRun counted = CountedRun();
  ASSERT_GT(counted.allocations, 0u);
  std::vector<Fault> faults;
  for (unsigned long allocation = 1; allocation <= counted.allocations; allocation += AllocationStride()) {
    for (const bool persist : {false, true}) faults.push_back({Fault::Kind::Allocation, allocation, persist});
  }
  Sweep(faults, GetParam(), kAllocationShards);
}

INSTANTIATE_TEST_SUITE_P(Shards, FileCallSweep, ::testing::Range(0, kFileCallShards));
INSTANTIATE_TEST_SUITE_P(Shards, AllocationSweep, ::testing::Range(0, kAllocationShards));

}  // namespace
