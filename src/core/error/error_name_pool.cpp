#include "core/error/error_name_pool.h"

#include <new>

namespace Common::detail {

const char* ErrorNamePool::Intern(std::string_view name) noexcept {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = names_.find(name);
  if (found != names_.end()) return found->c_str();
  if (names_.size() >= maxNames_ || name.size() + 1 > maxBytes_ - bytes_) return nullptr;
  try {
    auto inserted = names_.emplace(name).first;
    bytes_ += name.size() + 1;
    return inserted->c_str();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

ErrorNamePool& GetErrorNamePool() noexcept {
  // Left to the end of the process: nodes made on any thread may point into it.
  static ErrorNamePool* const pool = new ErrorNamePool(kMaxInternedNames, kMaxInternedBytes);
  return *pool;
}

}  // namespace Common::detail
