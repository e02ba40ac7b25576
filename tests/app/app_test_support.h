#pragma once

// What the application tests share: a fresh emulated machine with a scratch
// folder on the host (reached as Z:\...), and host files by path.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/files/drive_map.h"
#include "support/file_text.h"
#include "support/machine_fixture.h"

namespace AppTest {

using TestSupport::ReadFile;
using TestSupport::WriteFile;

class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    machine_ = std::make_unique<TestMachine>();
    scratch_ = machine_->Folder() + "/host";
    std::filesystem::create_directory(scratch_);
  }
  void TearDown() override { machine_.reset(); }

  std::string Host(const std::string& name) const { return scratch_ + "/" + name; }
  std::wstring Win(const std::string& name) const { return Platform::HostPathToWindows(Host(name)); }

  std::unique_ptr<TestMachine> machine_;
  std::string scratch_;
};

}  // namespace AppTest
