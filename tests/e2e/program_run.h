#pragma once

// One run of the built program on a fresh machine with a fresh log folder.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/security/cert_store.h"
#include "platform/files/drive_map.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_data.h"
#include "support/build_paths.h"
#include "support/file_text.h"
#include "support/machine_fixture.h"
#include "support/sample_ca.h"
#include "support/spawn.h"

namespace E2E {

class ProgramRun {
 public:
  // The machine is a fresh one of the profile, with its Windows Installer.
  explicit ProgramRun(const std::string& profile = Platform::kDefaultMachineProfile) : machine_(profile) {}

  // Runs orva-setup with the arguments after "--log-dir=<the run's folder>",
  // with more environment when given (the fault sweep's shim).
  TestSupport::ProgramResult Start(std::vector<std::string> arguments, const std::vector<std::string>& environment = {}) {
    last_ = Command(std::move(arguments));
    TestSupport::SpawnOptions options = Options();
    options.environment.insert(options.environment.end(), environment.begin(), environment.end());
    return TestSupport::RunProgram(last_, options);
  }
  // Runs orva-setup with exactly these arguments: the logs go where the
  // program puts them by itself, or where an argument says.
  TestSupport::ProgramResult StartAsTyped(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), TestSupport::SetupProgram());
    last_ = arguments;
    return TestSupport::RunProgram(last_, Options());
  }
  // Runs another program of the build on the run's machine.
  TestSupport::ProgramResult StartOther(std::vector<std::string> command) const {
    return TestSupport::RunProgram(command, Options());
  }
  // The same without waiting: the process, for the caller to signal and wait for.
  pid_t Spawn(std::vector<std::string> arguments) {
    last_ = Command(std::move(arguments));
    return TestSupport::SpawnProgram(last_, Options());
  }

  std::string LogFolder() const { return machine_.Folder() + "/logs"; }
  std::string Log() const { return TestSupport::ReadFile(LogFolder() + "/bootstrapper.log"); }
  std::string Path(const std::string& name) const { return machine_.Folder() + "/" + name; }
  const std::string& Root() const { return machine_.Root(); }
  std::string Describe(const TestSupport::ProgramResult& result) const { return result.Describe(last_); }

  // Every log the run wrote (the bootstrapper's, the packages' and the
  // prerequisites'), one after the other.
  std::string AllLogs() const {
    std::string text;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(LogFolder(), error)) {
      if (entry.is_regular_file()) text += TestSupport::ReadFile(entry.path().string());
    }
    return text;
  }

  // The host path of a Windows path of the machine; empty when it has none.
  std::string HostPath(const std::wstring& windowsPath) const {
    std::string host;
    return Platform::WindowsPathToHost(windowsPath, host) ? host : std::string();
  }

  // The samples' test CA, which signs the packages and the download
  // server's certificate, as a root of the machine.
  bool TrustSamplesCa() const {
    return Platform::CertAddToMachineStore(
        "ROOT", TestSupport::SampleCaDer(), std::nullopt);
  }

  // Writes a REG_SZ or REG_DWORD value under HKEY_LOCAL_MACHINE (64-bit
  // view), making the key; false when that fails.
  bool SetMachineText(const std::wstring& key, const wchar_t* name, const std::wstring& text) const {
    return SetMachineValue(key, name, Platform::Win32::REG_SZ, Platform::StringRegData(text));
  }
  bool SetMachineNumber(const std::wstring& key, const wchar_t* name, std::uint32_t value) const {
    return SetMachineValue(key, name, Platform::Win32::REG_DWORD, Platform::DwordRegData(value));
  }

  // What `orva-machine products` shows of the machine.
  std::string Products() const {
    return TestSupport::RunProgram({TestSupport::MachineProgram(), "--root", machine_.Root(), "products"}).output;
  }

 private:
  std::vector<std::string> Command(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), "--log-dir=" + LogFolder());
    arguments.insert(arguments.begin(), TestSupport::SetupProgram());
    return arguments;
  }
  // Failed assertions go to standard error, as they do for a user, and no
  // display is set, whatever the environment of the tests says.
  TestSupport::SpawnOptions Options() const {
    TestSupport::SpawnOptions options;
    options.environment = {"ORVA_MACHINE_ROOT=" + machine_.Root(), "QUORBEL_SAFE_ASSERT=", "DISPLAY="};
    return options;
  }
  static bool SetMachineValue(const std::wstring& key, const wchar_t* name, std::uint32_t type,
                              const std::string& data) {
    Platform::HKEY handle = nullptr;
    if (Platform::RegCreateKeyEx(Platform::HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0,
                                 Platform::Win32::KEY_ALL_ACCESS | Platform::Win32::KEY_WOW64_64KEY, nullptr, &handle,
                                 nullptr) != Platform::Win32::ERROR_SUCCESS) {
      return false;
    }
    const bool set = Platform::RegSetValueEx(handle, name, 0, type, reinterpret_cast<const std::uint8_t*>(data.data()),
                                             static_cast<std::uint32_t>(data.size())) == Platform::Win32::ERROR_SUCCESS;
    Platform::RegCloseKey(handle);
    return set;
  }

  TestMachine machine_;
  std::vector<std::string> last_;
};

}  // namespace E2E
