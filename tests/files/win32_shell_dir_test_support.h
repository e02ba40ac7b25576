#pragma once

// What the shell directory tests share: a machine, the shell's root and the
// computer folder, from which names are parsed (it has no path of its own).

#include "files/win32/win32_shell_dir.h"
#include "files_test_support.h"

#include <filesystem>
#include <memory>
#include <string>

namespace ShellTest {

inline win32_shell_dir* Shell(i_dir* directory) { return dynamic_cast<win32_shell_dir*>(directory); }

class ShellDirFixture : public FilesTest::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    root_ = CreateShellRoot();
    ASSERT_NE(root_, nullptr);
    computer_.reset(Shell(root_->OpenSpecialDir(138)));
    ASSERT_NE(computer_, nullptr);
  }
  void TearDown() override {
    computer_.reset();
    root_.reset();
    MachineTest::TearDown();
  }

  // A shell directory by a name parsed from the desktop; fails the test when
  // it does not open.
  std::unique_ptr<win32_shell_dir> Open(const wchar_t* name) {
    std::unique_ptr<i_dir> directory(computer_->OpenDir(name));
    EXPECT_NE(directory, nullptr) << Common::Error::GetFullTextUtf8(computer_->TakeLastError());
    return std::unique_ptr<win32_shell_dir>(Shell(directory.release()));
  }

  // A new scratch folder on the host.
  std::string Folder(const std::string& name) {
    std::filesystem::create_directories(Host(name));
    return Host(name);
  }

  std::unique_ptr<win32_shell_dir> root_;
  std::unique_ptr<win32_shell_dir> computer_;
};

}  // namespace ShellTest
