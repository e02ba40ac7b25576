/*
 * Checks that a token object captures the calling thread's impersonation token when built and can
 * apply and drop it later, and that a remover clears the token for a scope and then restores it.
 * The tests compare the small number tagged on the thread's current token, where 0 stands for
 * none.
 */
#include "core/threading/thread_token.h"

#include <gtest/gtest.h>

#include "core/thread_test_support.h"

namespace {

using ThreadTests::MakeToken;
using ThreadTests::ScopedImpersonation;
using ThreadTests::TokenTag;

int Current() { return TokenTag(Platform::GetThreadTokenSlot()); }

TEST(ThreadToken, CapturesImpersonatesAndReverts) {
  Common::ThreadToken none;
  EXPECT_FALSE(none.HasToken());
  // With nothing captured both calls still succeed and leave the thread without a token.
  EXPECT_TRUE(none.Impersonate());
  EXPECT_TRUE(none.Revert());
  EXPECT_EQ(Current(), 0);

  Platform::SetThreadTokenSlot(MakeToken(4));
  Common::ThreadToken captured;
  // Clears the thread, so that the 4 seen below can come from nothing but the captured token.
  Platform::SetThreadTokenSlot(nullptr);
  EXPECT_TRUE(captured.HasToken());
  EXPECT_TRUE(captured.Impersonate());
  EXPECT_EQ(Current(), 4);
  EXPECT_TRUE(captured.Revert());
  EXPECT_EQ(Current(), 0);
}

TEST(ImpersonationRemover, RunsTheScopeAsTheProcess) {
  struct Case {
    const char* Name;
    int Token;
  };
  for (const auto& c : {Case{"not impersonating", 0}, Case{"impersonating", 9}}) {
    SCOPED_TRACE(c.Name);
    ScopedImpersonation as(c.Token ? MakeToken(c.Token) : nullptr);
    {
      Common::ImpersonationRemover remover;
      EXPECT_EQ(Current(), 0);
    }
    EXPECT_EQ(Current(), c.Token);
  }
}

}  // namespace
