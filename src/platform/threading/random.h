#pragma once
#include <cstddef>

// Cryptographic random bytes from the kernel's generator.
namespace Platform {

// Fills the buffer; false (last error set) when the generator cannot be read.
// Never falls back to a predictable source.
bool GenerateRandomBytes(void* buffer, std::size_t size) noexcept;

}  // namespace Platform
