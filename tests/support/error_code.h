#pragma once

// The error a call raises, for tests that check failures by their code, text
// or parameters.

#include <cstdint>
#include <utility>

#include "core/error/error.h"

namespace TestSupport {

// The Common::Error the call raises; the empty error when it returns.
template <class Call>
Common::Error ErrorOf(Call&& call) {
  try {
    call();
  } catch (const Common::Error& error) {
    return error;
  }
  return Common::Error();
}

// The code of the error the call raises; 0 when it returns.
template <class Call>
std::uint32_t CodeOf(Call&& call) {
  return ErrorOf(std::forward<Call>(call)).GetCode();
}

}  // namespace TestSupport
