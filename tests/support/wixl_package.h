#pragma once

// Builds the test package from fixtures/package.wxs with wixl (and adds a
// custom table with msibuild) in a test's own folder. Tests skip themselves
// when the tools are missing. No project library is needed.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace MsiTest {

inline constexpr char kProductCode[] = "{6F3C5D8E-1A2B-4C3D-9E8F-0A1B2C3D4E5F}";
// Sizes of the Binary streams "Page" (two whole read blocks) and "Odd".
inline constexpr std::size_t kPageSize = 8192;
inline constexpr std::size_t kOddSize = 5000;

// The bytes of a stream of the package: a pattern that differs per stream.
inline std::string StreamBytes(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 31 + seed * 7 + i / 251) & 0xFF);
  return bytes;
}

inline bool ToolExists(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "/usr/bin:/bin";
  for (std::size_t start = 0; start <= folders.size();) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    std::string candidate = folders.substr(start, end - start) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// Runs a tool in folder; true when it exits with 0.
inline bool RunTool(const std::string& folder, std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(127);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The standard output of a tool run in folder ("" when it fails).
inline std::string ToolOutput(const std::string& folder, const std::vector<std::string>& arguments) {
  std::string out = folder + "/tool-output.txt";
  std::vector<std::string> shell = {"/bin/sh", "-c", "exec \"$0\" \"$@\" > tool-output.txt"};
  shell.insert(shell.end(), arguments.begin(), arguments.end());
  if (!RunTool(folder, shell)) return std::string();
  std::ifstream in(out, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool HavePackageTools() { return ToolExists("wixl") && ToolExists("msibuild"); }

// Writes the payload files into folder and builds folder/name. The package
// also holds the table Numbers (Id, Amount, Note): row 1 with 123456789 and
// "one", row 2 with NULL in both.
inline bool BuildPackage(const std::string& folder, const std::string& name = "package.msi") {
  std::ofstream(folder + "/page.bin", std::ios::binary) << StreamBytes(kPageSize, 1);
  std::ofstream(folder + "/odd.bin", std::ios::binary) << StreamBytes(kOddSize, 2);
  std::ofstream(folder + "/readme.txt", std::ios::binary) << "read me\n";
  std::string source = std::string(ORVA_SOURCE_DIR) + "/tests/msi/fixtures/package.wxs";
  return RunTool(folder, {"wixl", "-a", "x64", "-o", name, source}) &&
         RunTool(folder, {"msibuild", name, "-q",
                          "CREATE TABLE Numbers (Id SHORT NOT NULL, Amount LONG, Note CHAR(20) PRIMARY KEY Id)"}) &&
         RunTool(folder, {"msibuild", name, "-q", "INSERT INTO Numbers (Id, Amount, Note) VALUES (1, 123456789, 'one')"}) &&
         RunTool(folder, {"msibuild", name, "-q", "INSERT INTO Numbers (Id) VALUES (2)"});
}

// The package, built once per test program in a folder of its own (removed
// at exit); tests copy it. Empty when the tools are missing or the build
// failed.
inline const std::string& SharedPackage() {
  struct Store {
    Store() {
      if (!HavePackageTools()) return;
      std::string pattern = ::testing::TempDir() + "msi_package_XXXXXX";
      if (::mkdtemp(pattern.data()) == nullptr) return;
      folder = pattern;
      if (BuildPackage(folder)) path = folder + "/package.msi";
    }
    ~Store() {
      std::error_code ignored;
      if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
    std::string folder;
    std::string path;
  };
  static Store store;
  return store.path;
}

// Copies the shared package to path; false when there is none.
inline bool CopyPackage(const std::string& path) {
  const std::string& built = SharedPackage();
  std::error_code error;
  return !built.empty() &&
         std::filesystem::copy_file(built, path, std::filesystem::copy_options::overwrite_existing, error);
}

}  // namespace MsiTest
