#pragma once
#include <cstddef>

namespace Common {

// Fills the buffer with bytes from the kernel's cryptographic generator. When the generator
// cannot be read, the failure is reported through a safe assertion and the answer is false:
// the bytes are never made up from a predictable source.
bool GenerateRandomBytes(void* buffer, std::size_t length) noexcept;

}  // namespace Common
