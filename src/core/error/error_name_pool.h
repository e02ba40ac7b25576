#pragma once

// Source file and function names of rebuilt errors: nodes point at names that
// must outlive them, as compiled-in locations do. Names come from outside, so
// the pool is bounded in count and bytes.

#include <cstddef>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace Common::detail {

class ErrorNamePool {
 public:
  ErrorNamePool(std::size_t maxNames, std::size_t maxBytes) noexcept
      : maxNames_(maxNames), maxBytes_(maxBytes) {}

  // A stored copy of the name (the same pointer for the same text), or null
  // when the name is new and the pool is full or out of memory.
  const char* Intern(std::string_view name) noexcept;

 private:
  std::mutex mutex_;
  std::set<std::string, std::less<>> names_;
  std::size_t bytes_ = 0;
  const std::size_t maxNames_;
  const std::size_t maxBytes_;
};

inline constexpr std::size_t kMaxInternedNames = 4096;
inline constexpr std::size_t kMaxInternedBytes = std::size_t{1} << 20;

// The process-wide pool, never freed.
ErrorNamePool& GetErrorNamePool() noexcept;

}  // namespace Common::detail
