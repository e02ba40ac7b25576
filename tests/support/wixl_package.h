#pragma once

// Builds the test package from fixtures/package.wxs with wixl (and adds a
// custom table with msibuild) in a test's own folder. A missing or failing
// tool is a peer problem (support/peers.h). No project library is needed.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/build_paths.h"
#include "support/file_text.h"
#include "support/peers.h"
#include "support/spawn.h"
#include "support/temp_folder.h"

namespace MsiTest {

using TestSupport::PeerProblem;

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

// Runs a package tool in folder; the problem names the tool and what it said.
inline PeerProblem RunTool(const std::string& folder, const std::vector<std::string>& arguments) {
  const std::string program = TestSupport::FindProgram(arguments.front());
  if (program.empty()) return {arguments.front(), "program not found on PATH"};
  std::vector<std::string> command = arguments;
  command.front() = program;
  TestSupport::SpawnOptions options;
  options.folder = folder;
  const TestSupport::ProgramResult result = TestSupport::RunProgram(command, options);
  if (result.Succeeded()) return {};
  return {arguments.front(), result.Describe(arguments)};
}

// The standard output (and error) of a tool run in folder; "" when it fails.
inline std::string ToolOutput(const std::string& folder, const std::vector<std::string>& arguments) {
  std::vector<std::string> command = arguments;
  command.front() = TestSupport::FindProgram(arguments.front());
  if (command.front().empty()) return {};
  TestSupport::SpawnOptions options;
  options.folder = folder;
  const TestSupport::ProgramResult result = TestSupport::RunProgram(command, options);
  return result.Succeeded() ? result.output : std::string();
}

// Writes the payload files into folder and builds folder/name. The package
// also holds the table Numbers (Id, Amount, Note): row 1 with 123456789 and
// "one", row 2 with NULL in both.
inline PeerProblem BuildPackage(const std::string& folder, const std::string& name = "package.msi") {
  TestSupport::WriteFile(folder + "/page.bin", StreamBytes(kPageSize, 1));
  TestSupport::WriteFile(folder + "/odd.bin", StreamBytes(kOddSize, 2));
  TestSupport::WriteFile(folder + "/readme.txt", "read me\n");
  const std::string source = TestSupport::SourceDir() + "/tests/msi/fixtures/package.wxs";
  const std::vector<std::vector<std::string>> steps = {
      {"wixl", "-a", "x64", "-o", name, source},
      {"msibuild", name, "-q", "CREATE TABLE Numbers (Id SHORT NOT NULL, Amount LONG, Note CHAR(20) PRIMARY KEY Id)"},
      {"msibuild", name, "-q", "INSERT INTO Numbers (Id, Amount, Note) VALUES (1, 123456789, 'one')"},
      {"msibuild", name, "-q", "INSERT INTO Numbers (Id) VALUES (2)"}};
  for (const std::vector<std::string>& step : steps) {
    if (PeerProblem problem = RunTool(folder, step)) return problem;
  }
  return {};
}

// The package, built once per test program in a folder of its own (removed
// at exit); tests copy it.
struct BuiltPackage {
  std::string path;     // empty when it could not be built
  PeerProblem problem;  // why not
};

inline const BuiltPackage& SharedPackage() {
  struct Store {
    Store() : folder("msi-package") {
      built.problem = BuildPackage(folder.Path());
      if (!built.problem) built.path = folder.Path("package.msi");
    }
    TestSupport::TempFolder folder;
    BuiltPackage built;
  };
  static Store store;
  return store.built;
}

// Copies the shared package to path; a problem when there is none.
inline PeerProblem CopyPackage(const std::string& path) {
  const BuiltPackage& built = SharedPackage();
  if (built.problem) return built.problem;
  std::error_code error;
  if (!std::filesystem::copy_file(built.path, path, std::filesystem::copy_options::overwrite_existing, error)) {
    ADD_FAILURE() << "cannot copy the test package to " << path << ": " << error.message();
  }
  return {};
}

}  // namespace MsiTest
