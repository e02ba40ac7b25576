#pragma once

// Internal: the thread-end step of the thread-local slots.
namespace Platform::Detail {

// Runs the clean-ups of the calling thread's slot values (see TlsSetCleanup).
// Called by the layer's own threads after their function returned, and by a
// thread-local guard for every other thread that stored a value.
void RunTlsCleanups() noexcept;

}  // namespace Platform::Detail
