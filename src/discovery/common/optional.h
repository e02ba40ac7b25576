#pragma once
#include <cstdint>
#include <optional>
#include <utility>

#include "core/error/error.h"

// A value or nothing; taking the value out of nothing is an error raised at
// the caller's location.
namespace Core {

inline constexpr std::uint32_t kOptionalIsNull = 0xAC0001;

template <class T>
class Optional {
 public:
  Optional() = default;
  Optional(T value) : value_(std::move(value)) {}  // NOLINT: converts like std::optional

  bool HasValue() const { return value_.has_value(); }
  explicit operator bool() const { return HasValue(); }

  // Raises 0xAC0001 "The optional value is null." when empty.
  const T& Get(Common::ErrorLocation location) const {
    if (!value_) throw Common::Error(location, kOptionalIsNull, L"The optional value is null.");
    return *value_;
  }
  void Reset() { value_.reset(); }
  bool operator==(const Optional& other) const = default;

 private:
  std::optional<T> value_;
};

}  // namespace Core
