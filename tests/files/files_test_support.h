#pragma once

// What the file-layer tests share: a fresh emulated machine with a scratch
// folder on the host, host files by path, error parameters, and children that
// run without privileges.

#include "core/error/error.h"
#include "platform/files/drive_map.h"
#include "support/file_text.h"
#include "support/machine_fixture.h"
#include "platform/machine/machine_text.h"

#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace FilesTest {

// A machine for the test and a scratch folder beside it (reached as Z:\...).
class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    machine_ = std::make_unique<TestMachine>();
    scratch_ = machine_->Folder() + "/host";
    std::filesystem::create_directory(scratch_);
  }
  void TearDown() override {
    Platform::ResetDrivesForTesting();
    machine_.reset();
  }

  // The host folder of C:.
  std::string DriveC() const { return Platform::GetDriveFolder(L'C'); }
  // Host path of a scratch entry, and its Windows form.
  std::string Host(const std::string& name = "") const { return name.empty() ? scratch_ : scratch_ + "/" + name; }
  std::wstring Win(const std::string& name = "") const { return Platform::HostPathToWindows(Host(name)); }

  std::unique_ptr<TestMachine> machine_;
  std::string scratch_;
};

// Host files by path (named apart from the Win32 calls of the same names).
inline void WriteHostFile(const std::string& path, const std::string& bytes) { TestSupport::WriteFile(path, bytes); }
inline std::string ReadHostFile(const std::string& path) { return TestSupport::ReadFile(path); }
inline bool HostExists(const std::string& path) { return TestSupport::PathExists(path); }

// A narrow or wide text parameter of the error's first node; empty when absent.
inline std::string FunctionParam(const Common::Error& error) {
  const Common::ErrorNode* node = error.GetNode();
  const char* value = node != nullptr ? node->type->GetTextParamA(node, "function") : nullptr;
  return value != nullptr ? value : "";
}

inline std::wstring PathParam(const Common::Error& error) {
  const Common::ErrorNode* node = error.GetNode();
  const wchar_t* value = node != nullptr ? node->type->GetTextParamW(node, "path") : nullptr;
  return value != nullptr ? value : L"";
}

// The Windows error attached as the cause (its HRESULT's low 16 bits), 0 when none.
inline std::uint32_t WindowsCause(const Common::Error& error) {
  const Common::Error cause = error.GetCause();
  const Common::ErrorNode* node = cause.GetNode();
  if (node == nullptr || node->code != Common::kSystemErrorCode) return 0;
  return static_cast<std::uint32_t>(node->type->GetNumberParam(node, "code")) & 0xFFFF;
}

// Runs body in a child process without privileges (the user nobody when
// the tests run as root); answers the child's exit status, or -1 when it did
// not exit normally. The body answers 0 for success.
inline int RunUnprivileged(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::geteuid() == 0) {
      constexpr uid_t kNobody = 65534;
      if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(100);
    }
    ::_exit(body());
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace FilesTest
