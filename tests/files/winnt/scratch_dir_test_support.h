#pragma once

// The scratch folder of a fresh machine opened as a directory through the
// file system root, as the backup code opens its folders.

#include <memory>
#include <string>

#include "files/files_test_support.h"
#include "files/paths/file_system_root.h"

namespace FilesTest {

class ScratchDirTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    auto root = CreateFileSystemRoot();
    ASSERT_TRUE(root);
    dir_.reset(root->OpenDir(Win().c_str()));
    ASSERT_TRUE(dir_);
  }

  // The long form the directory hands to the system for a scratch entry.
  std::wstring Long(const std::string& name) const { return L"\\\\?\\" + Win(name); }

  std::unique_ptr<rio_dir> dir_;
};

}  // namespace FilesTest
