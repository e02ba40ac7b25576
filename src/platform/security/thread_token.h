#pragma once
#include <memory>

// The calling thread's impersonation slot: an opaque token that the accounts
// facility fills with its emulated impersonation token. Empty means the
// thread runs as the process. Threads start with an empty slot (as Win32
// threads start without impersonation); code that wants a new thread to act
// as its creator copies the slot over itself.
namespace Platform {

using ThreadToken = std::shared_ptr<const void>;

// The token the calling thread impersonates, or empty.
ThreadToken GetThreadTokenSlot() noexcept;

// The same without taking a reference: valid until the slot changes.
const void* PeekThreadTokenSlot() noexcept;

// Impersonates token on the calling thread; empty reverts to the process.
void SetThreadTokenSlot(ThreadToken token) noexcept;

}  // namespace Platform
