// Transforms of the sample packages written in the transform set's cache
// folder, checked by installing a package with them through the installer
// engine of a fresh machine.
#include "installer/operations/mst/generate_mst_operation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "core/strings/text_conversion.h"
#include "installer/framework/operations/batch_operation_impl.h"
#include "installer/operations/logic_test_support.h"
#include "installer/operations/mst/mst_logic_fixture.h"
#include "msi/simple_db/msi_handle_holder.h"
#include "platform/files/drive_map.h"
#include "platform/msi/msi_database.h"
#include "platform/msi/msi_install.h"
#include "support/file_text.h"

namespace OrvaInstaller {
namespace {

namespace EI = EnterpriseInstaller;
namespace fs = std::filesystem;
using MsiApi::HandleHolder;
using Platform::Win32::ERROR_SUCCESS;

constexpr wchar_t kMstFolder[] = L"C:\\Mst";
// A text that occurs nowhere else, so finding it in a log proves that the password leaked.
constexpr char kSecret[] = "keep-out-secret";
// The operation handles the packages in this order too, which the test of a failing step relies
// on.
const std::vector<std::wstring> kPackages{L"AgentCore.msi", L"AgentForWindows.msi", L"TrayMonitor.msi"};

// Uses EXPECT because ASSERT cannot return from a function with a result. A failed conversion is
// reported, and the test goes on with whatever host holds.
std::string HostOf(const std::wstring& windowsPath) {
  std::string host;
  EXPECT_TRUE(Platform::WindowsPathToHost(windowsPath, host));
  return host;
}

std::wstring InMst(const std::wstring& name) { return std::wstring(kMstFolder) + L"\\" + name; }

// The names and bytes of the streams outside tables of a transform (libmsi
// lists a transform's streams like a database's).
std::map<std::string, std::string> TransformStreams(const std::wstring& transform) {
  std::map<std::string, std::string> streams;
  HandleHolder database;
  HandleHolder view;
  EXPECT_EQ(ERROR_SUCCESS, Platform::MsiOpenDatabase(transform, Platform::Win32::MSIDBOPEN_READONLY, database.Out()));
  EXPECT_EQ(ERROR_SUCCESS, Platform::MsiDatabaseOpenView(database.Get(), L"SELECT `Name`, `Data` FROM `_Streams`", view.Out()));
  EXPECT_EQ(ERROR_SUCCESS, Platform::MsiViewExecute(view.Get(), 0));
  // Any status other than success ends the loop, the normal end of the rows included.
  for (HandleHolder record; Platform::MsiViewFetch(view.Get(), record.Out()) == ERROR_SUCCESS;) {
    wchar_t name[128] = {};
    // The call takes the buffer size in characters here and overwrites it with the length of the
    // name, so it must be set anew for each record.
    std::uint32_t length = 128;
    Platform::MsiRecordGetString(record.Get(), 1, name, &length);
    std::string bytes;
    char buffer[4096];
    // A full buffer means that more may follow, and a short read ends the stream. For 5000 bytes
    // the reads give 4096 and 904; for exactly 4096 bytes a second read gives 0 and stops. The
    // size is reset each time because the call replaces it with the count read.
    for (std::uint32_t read = sizeof buffer; read == sizeof buffer;) {
      read = sizeof buffer;
      if (Platform::MsiRecordReadStream(record.Get(), 2, buffer, &read) != ERROR_SUCCESS) break;
      bytes.append(buffer, read);
    }
    streams[Common::WideToUtf8String(name)] = bytes;
  }
  return streams;
}

// Stops the batch when the operation announces its stage (waiting until
// the batch is known: its worker may start before its constructor returns).
class CancellingProgress : public EI::ProgressCallback {
 public:
  void SetStage(std::uint32_t, const std::wstring&, std::uint32_t) override {
    known.Wait(0xFFFFFFFF);
    batch->Cancel();
  }
  void SetProgress(std::uint32_t, const std::wstring&) override {}
  // Not owned. The test sets it before it signals known, so SetStage must not touch it before its
  // wait returns.
  EI::BatchOperation* batch = nullptr;
  Common::Event known{true, false};
};

// Counts its runs.
class ProbeOperation : public EI::Operation {
 public:
  std::string GetName() override { return "ProbeOperation"; }
  void Execute(EI::OperationHandler&) override { ++runs; }
  void Cancel() override {}
  int runs = 0;
};

// The side a batch reports to: it supplies the operations, keeps the last error, and records which
// of the three end callbacks came. The test thread waits for ended and then reads the outcome.
class BatchOwner : public EI::BatchOperationHelper {
 public:
  void SetStatusText(const wchar_t*) override {}
  void* GetUserData() override { return nullptr; }
  void* GetOwner() override { return nullptr; }
  bool IsSynchronous() override { return false; }
  EI::ProgressWindow* GetProgressWindow() override { return nullptr; }
  EI::OperationList& GetOperations() override { return operations; }
  void OnOperationStateChanged(EI::OperationPtr, EI::OperationState) override {}
  bool SetError(EI::OperationPtr, const Common::Error& failure) override {
    error = failure;
    return false;
  }
  void OnFailed() override { End("failed"); }
  void OnCancelled() override { End("cancelled"); }
  void OnFinished() override { End("finished"); }

  // Fill this before creating the batch, since its worker may start at once.
  EI::OperationList operations;
  Common::Error error;
  std::string outcome;
  Common::Event ended{true, false};

 private:
  void End(const char* how) {
    // The outcome is stored before the event is set, so a thread that wakes from the wait sees the
    // final text.
    outcome = how;
    ended.Set();
  }
};

class GenerateMstOperationTest : public OperationsTest::MstLogicTest {
 protected:
  void SetUp() override {
    MstLogicTest::SetUp();
    // A fatal failure or a skip in the base only returns from the base method. Without this check
    // the lines below would run on a fixture that is not ready.
    if (HasFatalFailure() || IsSkipped()) return;
    logic_->SetUpMstServices();
    // The operation reads the packages from this folder and writes the transforms next to them.
    SetMstProperty(L"installationFiles", "settings.cacheDirectory", kMstFolder);
    SetMstProperty(L"product", "settings.antiTamperPassword", Common::Utf8ToWString(kSecret));
    // What the preparation batch copies into the cache folder.
    fs::create_directories(HostOf(kMstFolder));
    for (const std::wstring& package : kPackages) {
      // copy_file fails if the target exists, so each test has to start without these files in the
      // folder.
      fs::copy_file(HostOf(std::wstring(TestSupport::kSampleSetupFolder) + L"\\" + package), HostOf(InMst(package)));
    }
  }

  std::uint32_t Generate() {
    // A new operation for each call lets one test generate repeatedly with changed settings. The
    // result is 0 on success and otherwise the error code.
    GenerateMstOperation operation(logic_, &progress_);
    return OperationsTest::ExecuteForCode(operation);
  }

  // The verbose log, with the property dump, of installing a package of the
  // cache folder with its transform.
  std::string InstallWithTransform(const std::wstring& package) {
    // The log lies beside the package under its full name, for example TrayMonitor.msi.log.
    const std::wstring log = InMst(package + L".log");
    EXPECT_EQ(ERROR_SUCCESS, Platform::MsiEnableLog(Platform::Win32::INSTALLLOGMODE_VERBOSE |
                                                        Platform::Win32::INSTALLLOGMODE_PROPERTYDUMP,
                                                    log.c_str(), 0));
    EXPECT_EQ(ERROR_SUCCESS, Platform::MsiInstallProduct(InMst(package), L"TRANSFORMS=" + package + L".mst"));
    // Logging holds for later installations of the process too, so it is switched off before the
    // file is read.
    Platform::MsiEnableLog(0, nullptr, 0);
    return TestSupport::ReadFile(HostOf(log));
  }

  OperationsTest::RecordingProgress progress_;
};

TEST_F(GenerateMstOperationTest, WritesOneTransformPerPackageWithTheGeneratedProperties) {
  ASSERT_EQ(Generate(), 0u);

  for (const std::wstring& package : kPackages) {
    EXPECT_TRUE(fs::is_regular_file(HostOf(InMst(package + L".mst")))) << Common::WideToUtf8String(package);
  }
  // The working copy must be gone after a successful run; after a failed step it stays, as a later
  // test shows.
  EXPECT_FALSE(fs::exists(HostOf(InMst(L"temp.msi"))));
  // The stage is announced once for the whole run, not once per package.
  EXPECT_EQ(progress_.stages, (std::vector<OperationsTest::RecordingProgress::Stage>{{5, L"Generating an .mst file", 1}}));
  EXPECT_TRUE(Logged("original msi file: 'C:\\Mst\\AgentCore.msi'."));
  EXPECT_TRUE(Logged("Add properties into Property Table."));
  EXPECT_TRUE(Logged("Generating file: 'C:\\Mst\\TrayMonitor.msi.mst'..."));
  EXPECT_TRUE(Logged("name: 'ANTI_TAMPER_PASSWORD', value: '*****'."));
  // The masked line above proves only one place, so every line is searched for the secret.
  for (const std::string& line : LogLines()) EXPECT_EQ(line.find(kSecret), std::string::npos) << line;
  // MST mode must be off after a successful run, and the failing run below checks the same.
  EXPECT_FALSE(logic_->IsMstMode());

  // The engine applies the transform: the properties are the generated ones,
  // and the hidden one stays out of its log as well.
  const std::string installLog = InstallWithTransform(L"TrayMonitor.msi");
  EXPECT_NE(installLog.find("Property(S): CURRENT_LANGUAGE = en"), std::string::npos) << installLog;
  EXPECT_NE(installLog.find("Property(S): ANTI_TAMPER_PASSWORD = *****"), std::string::npos);
  EXPECT_EQ(installLog.find(kSecret), std::string::npos);
}

TEST_F(GenerateMstOperationTest, AValueWithAQuoteIsWrittenAsItIs) {
  // A single quote delimits strings in the SQL of MSI databases, so a value pasted into a
  // statement would break there. Reading it back from the installation shows that it arrived
  // whole.
  SetMstProperty(L"product", "settings.language", L"en'x");
  ASSERT_EQ(Generate(), 0u);
  EXPECT_NE(InstallWithTransform(L"TrayMonitor.msi").find("Property(S): CURRENT_LANGUAGE = en'x"), std::string::npos);
}

TEST_F(GenerateMstOperationTest, TheRegistrationScriptGoesIntoBinaryInScriptModeOnly) {
  TestSupport::WriteFile(HostOf(InMst(L"register.cmd")), "echo register\r\n");
  // The log keeps growing over the cases, so this holds the total expected so far: 1 after the
  // first case, and still 1 after the other two.
  std::ptrdiff_t scriptLines = 0;
  struct Case {
    const char* name;
    const wchar_t* mode;
    bool withBinaryName;
    bool added;
  };
  // The second case has the script mode but no binary name, and the third has the name but another
  // mode. Both conditions are needed for the script to be added.
  for (const Case& c : {Case{"script", L"script", true, true}, Case{"empty binary name", L"script", false, false},
                        Case{"token", L"by-token", true, false}}) {
    SetMstProperty(L"registration", "settings.mode", c.mode);
    SetMstProperty(L"registration", "settings.script", InMst(L"register.cmd"));
    SetMstProperty(L"registration", "settings.scriptBinary", c.withBinaryName ? L"PostInstallScript" : L"");
    // Each round must replace the transforms of the round before. If the first one stayed in
    // place, the second case would still find the script in it.
    ASSERT_EQ(Generate(), 0u) << c.name;
    const auto core = TransformStreams(InMst(L"AgentCore.msi.mst"));
    EXPECT_EQ(core.contains("Binary.PostInstallScript"), c.added) << c.name;
    // EXPECT does not stop the test, and at() throws for a missing key, so the content is read
    // only where the stream is expected.
    if (c.added) {
      EXPECT_EQ(core.at("Binary.PostInstallScript"), "echo register\r\n");
    }
    // Only the package that registers receives it.
    EXPECT_FALSE(TransformStreams(InMst(L"TrayMonitor.msi.mst")).contains("Binary.PostInstallScript")) << c.name;
    const auto lines = LogLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "Add the registration script into Binary Table (file: 'C:\\Mst\\register.cmd', binary: "
                         "'PostInstallScript')."),
              c.added ? ++scriptLines : scriptLines)
        << c.name;
  }
}

TEST_F(GenerateMstOperationTest, AFailingStepRaisesWithTheWindowsStatusAndStops) {
  // A folder where the second transform goes: its file cannot be written.
  fs::create_directories(HostOf(InMst(L"AgentForWindows.msi.mst")));
  // Run by hand instead of through Generate, which returns only the code, because the text and the
  // cause are checked too.
  GenerateMstOperation operation(logic_, &progress_);
  EI::OperationHandlerImpl handler(nullptr, nullptr, nullptr);
  try {
    operation.Execute(handler);
    // Does not leave the test, so the checks of the files below still run.
    ADD_FAILURE() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), kMstGenerationFailedCode);
    EXPECT_EQ(error.GetText(), L"Failed to generate an .mst file.");
    const Common::Error cause = error.GetCause();
    // Must be fatal, because the lines below read through this node.
    ASSERT_NE(cause.GetNode(), nullptr);
    EXPECT_EQ(cause.GetCode(), Common::kSystemErrorCode);
    // ERROR_WRITE_FAULT as its HRESULT.
    EXPECT_EQ(cause.GetNode()->type->GetNumberParam(cause.GetNode(), "code"), 0x8007001Du);
  }
  // Nothing is rolled back: the first transform stays, the working copy of the second is left
  // behind, and the third package is never reached.
  EXPECT_TRUE(fs::is_regular_file(HostOf(InMst(L"AgentCore.msi.mst"))));
  EXPECT_TRUE(fs::exists(HostOf(InMst(L"temp.msi"))));
  EXPECT_FALSE(fs::exists(HostOf(InMst(L"TrayMonitor.msi.mst"))));
  EXPECT_FALSE(logic_->IsMstMode());
}

TEST_F(GenerateMstOperationTest, APackageThatNeedsNoChangeGetsNoTransform) {
  // This replaces the whole list of generators with an unknown name. It is logged and skipped
  // rather than raised, so no property changes and there is nothing to put in a transform.
  SetMstProperty(L"msiPropertiesGenerators", "generators", L"UNKNOWN_GENERATOR");
  ASSERT_EQ(Generate(), 0u);
  for (const std::wstring& package : kPackages) {
    EXPECT_FALSE(fs::exists(HostOf(InMst(package + L".mst")))) << Common::WideToUtf8String(package);
  }
  EXPECT_FALSE(fs::exists(HostOf(InMst(L"temp.msi"))));
  EXPECT_TRUE(Logged("Generator 'UNKNOWN_GENERATOR' is not found."));
  EXPECT_TRUE(Logged("The package needs no changes: no .mst file is written for 'C:\\Mst\\AgentCore.msi'."));
}

TEST_F(GenerateMstOperationTest, ACancelledBatchStopsBeforeItsNextOperation) {
  CancellingProgress progress;
  auto probe = std::make_shared<ProbeOperation>();
  BatchOwner owner;
  // The generation comes first, so that its stage message triggers the cancel while the probe is
  // still waiting.
  owner.operations = {std::make_shared<GenerateMstOperation>(logic_, &progress), probe};
  {
    EI::BatchOperationImpl batch(&owner);
    // The pointer is set before the event, which releases the worker waiting in SetStage. Swapping
    // the two lines could let it cancel through a null pointer.
    progress.batch = &batch;
    progress.known.Set();
    // Keeps the batch alive until its last callback has come; only then does the scope end and
    // destroy it. The owner is declared outside and so outlives the batch.
    owner.ended.Wait(0xFFFFFFFF);
  }
  EXPECT_EQ(owner.outcome, "cancelled");
  EXPECT_EQ(probe->runs, 0);
  // The generation under way ran to its end.
  EXPECT_TRUE(fs::is_regular_file(HostOf(InMst(L"TrayMonitor.msi.mst"))));
}

}  // namespace
}  // namespace OrvaInstaller
