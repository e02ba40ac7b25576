#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/wmi.h"

// The strict parser and evaluator of the WQL subset (see platform/services/wmi.h).
namespace Platform::WmiQuery {

struct Condition {
  enum Kind { Equal, NotEqual, And, Or } kind = Equal;
  std::wstring property;  // Equal, NotEqual
  WbemValue literal;      // Equal, NotEqual
  std::unique_ptr<Condition> left, right;  // And, Or
};

struct Query {
  std::wstring className;
  std::vector<std::wstring> properties;  // empty: all ("*")
  std::unique_ptr<Condition> where;       // null: every instance
};

// Longest query text accepted, in UTF-16 units.
inline constexpr std::size_t kMaxQueryLength = 8192;

// The parsed query, or none when the text is not in the subset.
std::optional<Query> Parse(const std::wstring& text);

// Whether an instance satisfies the condition; texts compare without case,
// values of different types are unequal.
bool Matches(const Condition& condition, const WbemProperties& instance);

}  // namespace Platform::WmiQuery
