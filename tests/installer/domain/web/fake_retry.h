#pragma once

// A retry policy for tests: grants `grants` retries in all and records the
// keys and codes it was asked with.

#include <cstdint>
#include <string>
#include <vector>

#include "installer/domain/retry/query_retry.h"

namespace WebTest {

class FakeRetry : public EnterpriseInstaller::QueryRetry {
 public:
  explicit FakeRetry(int grants = 0) : grants_(grants) {}
  bool Retry(const std::string& key, const Common::Error& error) override {
    keys.push_back(key);
    codes.push_back(error.GetCode());
    return grants_-- > 0;
  }
  std::vector<std::string> keys;
  std::vector<std::uint32_t> codes;

 private:
  int grants_;
};

}  // namespace WebTest
