#pragma once

// The code of the error a call raises, for tests that check failures by code.

#include <cstdint>

#include "core/error/error.h"

namespace TestSupport {

// The code of the Common::Error the call raises; 0 when it returns.
template <class Call>
std::uint32_t CodeOf(Call&& call) {
  try {
    call();
  } catch (const Common::Error& error) {
    return error.GetCode();
  }
  return 0;
}

}  // namespace TestSupport
