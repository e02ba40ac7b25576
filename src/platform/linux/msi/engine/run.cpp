#include "platform/linux/msi/engine/run.h"

#include "platform/linux/msi/engine/lock.h"
#include "platform/linux/msi/engine/names.h"
#include "platform/linux/msi/engine/runner.h"
#include "platform/linux/msi/engine/transforms.h"
#include "platform/linux/msi/engine/work_folder.h"
#include "platform/linux/msi/msi_handles.h"

namespace Platform::MsiEngine {

namespace {

// The package's database, open while the run reads its streams; released
// under the layer's lock like every other use of it.
struct HeldDatabase {
  MsiInternal::GRef<LibmsiDatabase> database;
  ~HeldDatabase() {
    std::lock_guard<std::recursive_mutex> hold(MsiInternal::LayerLock());
    database.Reset(nullptr);
  }
};

// A run that ends before it starts installing still tells what it found of
// dead runs, and why it ends.
void LogBeforeTheRun(const std::vector<std::wstring>& recovered, const std::wstring& problem = {}) {
  RunMessenger messenger(CurrentUiSettings());
  for (const std::wstring& line : recovered) messenger.Verbose(line);
  if (!problem.empty()) messenger.Verbose(problem);
}

std::wstring TransformsOf(const PropertyList& properties) {
  std::wstring list;
  for (const auto& [name, value] : properties) {
    if (name == L"TRANSFORMS") list = value;
  }
  return list;
}

}  // namespace

std::uint32_t InstallProduct(const std::wstring& packagePath, const std::wstring& commandLine) {
  PropertyList properties;
  if (!ParseCommandLine(commandLine, properties)) return Win32::ERROR_INVALID_COMMAND_LINE;
  std::string host;
  if (packagePath.empty() || !ToHostPath(packagePath, host)) return Win32::ERROR_INSTALL_PACKAGE_OPEN_FAILED;
  InstallerLock lock;
  switch (lock.TryAcquire()) {
    case LockOutcome::Held:
      break;
    case LockOutcome::HeldByAnother:
      return Win32::ERROR_INSTALL_ALREADY_RUNNING;
    case LockOutcome::Unusable:
      LogBeforeTheRun({}, L"Windows Installer cannot lock its lock file " + Utf8ToUtf16Units(lock.Problem()) + L".");
      return Win32::ERROR_INSTALL_FAILURE;
  }
  Package package;
  HeldDatabase held;
  if (std::uint32_t code = ReadPackage(host, package, held.database); code != Win32::ERROR_SUCCESS) return code;
  WorkFolder work;
  if (!work.Create()) {
    LogBeforeTheRun(work.Recovered());
    return Win32::ERROR_INSTALL_FAILURE;
  }
  if (const std::wstring transforms = TransformsOf(properties); !transforms.empty()) {
    std::string transformed;
    std::wstring problem;
    if (ApplyTransforms(packagePath, host, transforms, work.Path(), transformed, problem) != Win32::ERROR_SUCCESS) {
      LogBeforeTheRun(work.Recovered(), L"Error applying transforms: " + problem);
      return Win32::ERROR_INSTALL_TRANSFORM_FAILURE;
    }
    if (std::uint32_t code = ReadPackage(transformed, package, held.database); code != Win32::ERROR_SUCCESS) {
      LogBeforeTheRun(work.Recovered());
      return code;
    }
    package.hostPath = host;
  }
  InstallRun run(std::move(package), held.database.Get(), std::move(properties), work.Path(), work.Recovered());
  const std::uint32_t result = run.Execute();
  // What the run could not settle (earlier versions the rollback could not
  // put back, a commit not yet on disk) stays for the next run.
  if (run.Settled()) work.Settle();
  return result;
}

}  // namespace Platform::MsiEngine
