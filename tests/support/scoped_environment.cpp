/*
 * Saves an environment variable's state and puts it back later, keeping an absent variable apart
 * from an empty one; the time zone switch builds on this.
 */
#include "support/scoped_environment.h"

#include <stdlib.h>
#include <time.h>

#include <cstdlib>

namespace TestSupport {
namespace {

void Put(const std::string& name, const std::optional<std::string>& value) {
  if (value) {
    ::setenv(name.c_str(), value->c_str(), 1);
  } else {
    ::unsetenv(name.c_str());
  }
}

}  // namespace

ScopedEnvironment::ScopedEnvironment(std::string name, const char* value) : name_(std::move(name)) {
  // Copied into a string at once, since changing the environment may invalidate getenv's pointer.
  if (const char* old = std::getenv(name_.c_str())) previous_ = old;
  Put(name_, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
}

ScopedEnvironment::~ScopedEnvironment() { Put(name_, previous_); }

ScopedTimeZone::ScopedTimeZone(const std::string& zone) {
  variable_.emplace("TZ", zone.c_str());
  ::tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
  // Restored before tzset, which reads the TZ in force at the call.
  variable_.reset();
  ::tzset();
}

}  // namespace TestSupport
