#pragma once

// Environment changes that last for a scope.

#include <optional>
#include <string>

namespace TestSupport {

// Sets (or, with a null value, removes) an environment variable and
// restores the previous state at the end of the scope.
class ScopedEnvironment {
 public:
  ScopedEnvironment(std::string name, const char* value);
  ScopedEnvironment(std::string name, const std::string& value) : ScopedEnvironment(std::move(name), value.c_str()) {}
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

// Switches TZ for a scope; the C runtime rereads it (tzset) both ways.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const std::string& zone);
  ~ScopedTimeZone();
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<ScopedEnvironment> variable_;
};

}  // namespace TestSupport
