/*
 * Saves the calling thread's token slot and sets or clears it on request. ImpersonationRemover
 * clears the slot and later restores the saved token, so nested scopes must end in reverse order.
 */
#include "core/threading/thread_token.h"

namespace Common {

ThreadToken::ThreadToken() noexcept : Token(Platform::GetThreadTokenSlot()) {}

bool ThreadToken::Impersonate() const noexcept {
  if (Token) Platform::SetThreadTokenSlot(Token);
  return true;
}

bool ThreadToken::Revert() const noexcept {
  if (Token) Platform::SetThreadTokenSlot(nullptr);
  return true;
}

ImpersonationRemover::ImpersonationRemover() noexcept { Saved.Revert(); }

ImpersonationRemover::~ImpersonationRemover() { Saved.Impersonate(); }

}  // namespace Common
