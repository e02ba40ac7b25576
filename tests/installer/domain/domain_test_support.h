#pragma once

// Folders, ZIP files and recorders for the tests of the installation files.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/error/error.h"
#include "support/build_paths.h"
#include "support/spawn.h"
#include "core/installer/progress_callback.h"
#include "platform/files/drive_map.h"
#include "support/file_text.h"
#include "support/machine_fixture.h"
#include "support/peer_fixture.h"

namespace DomainTest {

// Makes the file's folders first.
inline void WriteHostFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  TestSupport::WriteFile(path, bytes);
}
using TestSupport::ReadFile;

// A ZIP archive of the entries, written by Python's zipfile (an independent
// writer), deflated.
inline void WriteZip(const std::string& path, const std::map<std::string, std::string>& entries) {
  std::string script = "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n";
  std::vector<std::string> arguments{"/usr/bin/python3", "-c", "", path};
  int index = 2;
  for (const auto& [name, bytes] : entries) {
    std::string file = path + ".part" + std::to_string(index);
    WriteHostFile(file, bytes);
    script += "z.write(sys.argv[" + std::to_string(index) + "], sys.argv[" + std::to_string(index + 1) + "])\n";
    arguments.push_back(file);
    arguments.push_back(name);
    index += 2;
  }
  script += "z.close()\n";
  arguments[2] = script;
  ASSERT_TRUE(TestSupport::RunProgram(arguments).Succeeded()) << "python3 zipfile";
  for (int i = 2; i < index; i += 2) std::filesystem::remove(path + ".part" + std::to_string(i));
}

inline std::wstring Win(const std::string& host) { return Platform::HostPathToWindows(host); }

// The host path of a Windows path on the emulated machine.
inline std::string HostOf(const std::wstring& path) {
  std::string host;
  EXPECT_TRUE(Platform::WindowsPathToHost(path, host));
  return host;
}

// The machine and a scratch folder of the test.
class FilesTest : public ::testing::Test {
 protected:
  std::string Host(const std::string& name) const { return machine_.Folder() + "/" + name; }
  std::wstring WinPath(const std::string& name) const { return Win(Host(name)); }

  TestMachine machine_;
};

class RecordingProgress : public EnterpriseInstaller::ProgressCallback {
 public:
  void SetStage(std::uint32_t, const std::wstring&, std::uint32_t) override {}
  void SetProgress(std::uint32_t percent, const std::wstring& text) override {
    percents.push_back(percent);
    texts.push_back(text);
  }
  std::vector<std::uint32_t> percents;
  std::vector<std::wstring> texts;
};

// Runs the call and returns the Common::Error it raised (empty when none).
template <class Call>
Common::Error Raised(Call call) {
  try {
    call();
  } catch (const Common::Error& error) {
    return error;
  }
  return {};
}

}  // namespace DomainTest

#include "files/zip/module_zip.h"

namespace DomainTest {

// The program's resource archive for this test process: "payload.bin",
// "sub/inner.txt" (contents below) and two shared objects, "Alpha.dll" and
// "beta.dll". Made once; the archive is opened lazily.
inline const std::string kPayload = std::string(70000, 'p') + "end";
inline const std::string kInner = "inner text";
inline const std::string kCertBundle = "-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n";

inline void UseTestModuleZip() {
  static NetTest::TempFolder* folder = [] {
    auto* made = new NetTest::TempFolder;
    const std::string path = made->Path() + "/program.zip";
    WriteZip(path, {{"payload.bin", kPayload},
                    {"sub/inner.txt", kInner},
                    {"cert_bundle.pem", kCertBundle},
                    {"Alpha.dll", ReadFile(TestSupport::DelayAlpha())},
                    {"beta.dll", ReadFile(TestSupport::DelayBeta())}});
    Files::SetModuleZipPathForTesting(path);
    return made;
  }();
  (void)folder;
}

}  // namespace DomainTest
