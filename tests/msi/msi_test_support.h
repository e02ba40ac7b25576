#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "core/error.h"

namespace MsiTest {

// A fresh folder under the test temporary folder, removed with the object.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = ::testing::TempDir() + "msi_test_XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string Path(const std::string& name) const { return path_ + "/" + name; }
  std::wstring WidePath(const std::string& name) const {
    std::string path = Path(name);
    return std::wstring(path.begin(), path.end());  // test paths are ASCII
  }

 private:
  std::string path_;
};

// The error a call throws (the empty error when it throws none).
inline Common::Error ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const Common::Error& error) {
    return error;
  }
  return Common::Error();
}

}  // namespace MsiTest
