#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/error/assertion.h"
#include "core/error/assertion_config.h"
#include "platform/security/thread_token.h"

namespace ThreadTests {

// Collects the failed safe assertions of a test instead of printing them.
class AssertionCapture {
 public:
  AssertionCapture() : Saved(Common::ReadSafeAssertConfig()) {
    Reset();
    Common::SetSafeAssertConfigForTesting({Common::SAFE_ASSERT_EVENT, Saved.logTarget});
    SavedHook = Common::SetAssertionEventHook(&Record);
  }
  ~AssertionCapture() {
    Common::SetAssertionEventHook(SavedHook);
    Common::SetSafeAssertConfigForTesting(Saved);
  }

  // Failed assertions whose message contains the text.
  static int Count(const std::string& text) {
    std::lock_guard lock(Lock());
    return static_cast<int>(std::count_if(Messages().begin(), Messages().end(),
                                          [&](const std::string& m) { return m.find(text) != std::string::npos; }));
  }
  static int Total() {
    std::lock_guard lock(Lock());
    return static_cast<int>(Messages().size());
  }
  static void Reset() {
    std::lock_guard lock(Lock());
    Messages().clear();
  }

 private:
  static std::mutex& Lock() {
    static std::mutex lock;
    return lock;
  }
  static std::vector<std::string>& Messages() {
    static std::vector<std::string> messages;
    return messages;
  }
  static void Record(int, std::uint32_t, std::uint32_t, const char* text) noexcept {
    std::lock_guard lock(Lock());
    Messages().push_back(text ? text : "");
  }

  Common::SafeAssertConfig Saved;
  Common::AssertionEventHook SavedHook = nullptr;
};

// A distinct token for impersonation tests; the slot holds it opaquely.
inline Platform::ThreadToken MakeToken(int tag) { return std::make_shared<const int>(tag); }

inline int TokenTag(const Platform::ThreadToken& token) {
  return token ? *static_cast<const int*>(token.get()) : 0;
}

// Impersonates a token for a scope on the calling thread.
class ScopedImpersonation {
 public:
  explicit ScopedImpersonation(Platform::ThreadToken token) { Platform::SetThreadTokenSlot(std::move(token)); }
  ~ScopedImpersonation() { Platform::SetThreadTokenSlot(nullptr); }
};

}  // namespace ThreadTests
