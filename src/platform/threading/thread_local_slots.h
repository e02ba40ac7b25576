#pragma once
#include <cstdint>

// Thread-local slots (TlsAlloc, TlsGetValue, ...), with an optional clean-up
// per slot that runs on each ending thread whose value in the slot is not
// null (as FlsAlloc's callback does).
namespace Platform {

namespace Win32 {
inline constexpr std::uint32_t TLS_OUT_OF_INDEXES = 0xFFFFFFFF;
}  // namespace Win32

using TlsCleanup = void (*)(void* value);

// A free slot, null in every thread; TLS_OUT_OF_INDEXES
// (ERROR_NO_MORE_ITEMS) when all 1088 slots are taken.
std::uint32_t TlsAlloc() noexcept;

// Frees the slot: its values in every thread read null from now on, and its
// clean-up is dropped without being called. False (ERROR_INVALID_PARAMETER)
// for a slot that is not allocated.
bool TlsFree(std::uint32_t index) noexcept;

// The calling thread's value; null for a bad index (ERROR_INVALID_PARAMETER).
// A successful read sets the last error to 0 so that a stored null can be
// told from a failure, as on Windows.
void* TlsGetValue(std::uint32_t index) noexcept;
bool TlsSetValue(std::uint32_t index, void* value) noexcept;

// Sets (or with null clears) the slot's clean-up. At the end of a thread
// (after its function returned, before its handle is signalled; for threads
// the layer did not start, when the C++ runtime ends them, the main thread at
// process exit) each slot with a clean-up and a non-null value has the value
// set to null and the clean-up called with the old value, on that thread.
bool TlsSetCleanup(std::uint32_t index, TlsCleanup cleanup) noexcept;

}  // namespace Platform
