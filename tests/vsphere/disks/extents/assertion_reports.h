#pragma once

// Collects the failed safe assertions of one test instead of printing
// them, so a test can check which broken assumption was reported.

#include <cstdint>
#include <string>
#include <vector>

#include "core/error/assertion.h"
#include "core/error/assertion_config.h"

namespace VsphereTest {

class AssertionReports {
 public:
  AssertionReports() : saved_(Common::ReadSafeAssertConfig()) {
    Texts().clear();
    Common::SetSafeAssertConfigForTesting({Common::SAFE_ASSERT_EVENT, saved_.logTarget});
    savedHook_ = Common::SetAssertionEventHook(&Record);
  }
  ~AssertionReports() {
    Common::SetAssertionEventHook(savedHook_);
    Common::SetSafeAssertConfigForTesting(saved_);
  }
  AssertionReports(const AssertionReports&) = delete;
  AssertionReports& operator=(const AssertionReports&) = delete;

  // The reported expressions' messages, in order.
  const std::vector<std::string>& All() const { return Texts(); }
  bool Has(const std::string& expression) const {
    for (const std::string& text : Texts()) {
      if (text.find(expression) != std::string::npos) return true;
    }
    return false;
  }

 private:
  // The tests that use it run on one thread.
  static std::vector<std::string>& Texts() {
    static std::vector<std::string> texts;
    return texts;
  }
  static void Record(int, std::uint32_t, std::uint32_t, const char* text) noexcept {
    try {
      Texts().push_back(text != nullptr ? text : "");
    } catch (...) {
    }
  }

  Common::SafeAssertConfig saved_;
  Common::AssertionEventHook savedHook_ = nullptr;
};

}  // namespace VsphereTest
