#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/error/error.h"
#include "support/build_paths.h"
#include "support/error_code.h"
#include "support/file_text.h"
#include "support/temp_folder.h"
#include "support/wixl_package.h"
#include "platform/msi/msi_database.h"

namespace MsiTest {

using TestSupport::TempFolder;

using TestSupport::ErrorOf;

// The text of a file under tests/msi/fixtures.
inline std::string ReadFixture(const std::string& name) {
  const std::string path = TestSupport::SourceDir() + "/tests/msi/fixtures/" + name;
  if (!TestSupport::PathExists(path)) throw std::runtime_error("missing fixture " + name);
  return TestSupport::ReadFile(path);
}

// Makes a SQLite file from SQL texts (each may hold several statements).
inline void MakeSqliteFile(const std::string& path, const std::vector<std::string>& scripts) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot make " + path);
  std::string failure;
  std::vector<std::string> all = {"PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;"};
  all.insert(all.end(), scripts.begin(), scripts.end());
  all.push_back("COMMIT;");
  for (const std::string& script : all) {
    char* message = nullptr;
    if (sqlite3_exec(db, script.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      failure = message != nullptr ? message : "sqlite3_exec failed";
      sqlite3_free(message);
      break;
    }
  }
  sqlite3_close(db);
  if (!failure.empty()) throw std::runtime_error(failure);
}

// A test over its own copy of the test package (folder_/package.msi, wide
// in path_); a missing package tool is a peer problem. Every handle must be closed
// by the end of the test.
class PackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ORVA_REQUIRE_PEER(CopyPackage(folder_.Path("package.msi")));
    path_ = folder_.WidePath("package.msi");
  }
  void TearDown() override { EXPECT_EQ(0u, Platform::MsiCloseAllHandles()) << "a handle was left open"; }

  TempFolder folder_;
  std::wstring path_;
};

}  // namespace MsiTest
