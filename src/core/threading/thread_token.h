#pragma once

#include "platform/security/thread_token.h"

namespace Common {

// The calling thread's impersonation token, captured at construction (none
// when the thread runs as the process). Acts on the calling thread only.
class ThreadToken {
 public:
  ThreadToken() noexcept;
  ThreadToken(const ThreadToken&) = delete;
  ThreadToken& operator=(const ThreadToken&) = delete;

  bool HasToken() const noexcept { return static_cast<bool>(Token); }
  const Platform::ThreadToken& Get() const noexcept { return Token; }

  // Makes the calling thread impersonate the captured token; true (nothing
  // done) without one.
  bool Impersonate() const noexcept;
  // Ends the calling thread's impersonation; true (nothing done) without a
  // captured token.
  bool Revert() const noexcept;

 private:
  Platform::ThreadToken Token;
};

// Runs a scope as the process: reverts the calling thread's impersonation,
// and puts it back at the end. On a thread that is not impersonating it does
// nothing at either end.
class ImpersonationRemover {
 public:
  ImpersonationRemover() noexcept;
  ~ImpersonationRemover();
  ImpersonationRemover(const ImpersonationRemover&) = delete;
  ImpersonationRemover& operator=(const ImpersonationRemover&) = delete;

 private:
  ThreadToken Saved;
};

}  // namespace Common
