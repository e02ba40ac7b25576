#pragma once

// How long a test gives the program under test: a sanitizer's build runs
// every program several times slower, so the bounds the tests set on what a
// program does stretch by the one factor that build sets (1 otherwise). Not
// for the limits of the program itself (its time-outs run on the wall
// clock whatever the build).

#include <chrono>

namespace TestSupport {

// The build's factor.
int TimeBoundScale();

// The bound stretched by the build's factor.
template <typename Rep, typename Period>
std::chrono::duration<Rep, Period> Scaled(std::chrono::duration<Rep, Period> bound) {
  return bound * TimeBoundScale();
}

}  // namespace TestSupport
