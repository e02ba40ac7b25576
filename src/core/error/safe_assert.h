#pragma once

// Safe assertions: a failed check is reported (as the QUORBEL_SAFE_ASSERT settings of the
// environment choose) and the program goes on, unless those settings ask for an abort.
namespace Common {

// Reports a failed check: formats "Assertion failed: <expression>, file <file>, line <line>"
// and dispatches it. Never throws.
void ReportAssertionFailure(const char* expression, const char* file, int line) noexcept;

// The check behind SAFE_ASSERT; answers the condition so callers may branch on it.
inline bool CheckSafeAssert(bool condition, const char* expression, const char* file, int line) noexcept {
  if (!condition) [[unlikely]]
    ReportAssertionFailure(expression, file, line);
  return condition;
}

}  // namespace Common

// SAFE_ASSERT(expr): reports the text of expr when it is false; evaluates to its truth, so
// `if (!SAFE_ASSERT(p)) return false;` works too. expr is evaluated exactly once.
#define SAFE_ASSERT(expr) ::Common::CheckSafeAssert(static_cast<bool>(expr), #expr, __FILE__, __LINE__)
