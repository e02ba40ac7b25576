/*
 * Checks that a holder gives up its handle through Close or its destructor, which is seen from
 * outside when closing the raw handle again is refused.
 */
#include "installer/framework/system/handle_holder.h"

#include <gtest/gtest.h>

namespace {

using Holder = EnterpriseInstaller::HandleHolder<Platform::HANDLE>;

TEST(HandleHolder, ClosesItsHandleOnce) {
  const Platform::HANDLE event = Platform::CreateEvent(true, false);
  ASSERT_NE(nullptr, event);
  {
    Holder holder(event);
    holder.Close();
    // After Close the holder keeps the invalid value, so neither the second call nor the
    // destructor has a handle left to close.
    EXPECT_EQ(Holder::InvalidValue(), holder.Get());
    holder.Close();
  }
  EXPECT_FALSE(Platform::CloseHandle(event)) << "already closed by the holder";
}

TEST(HandleHolder, TheDestructorCloses) {
  const Platform::HANDLE event = Platform::CreateEvent(true, false);
  { Holder holder(event); }
  EXPECT_FALSE(Platform::CloseHandle(event));
}

TEST(HandleHolder, NoHandleAndTheInvalidValueAreLeftAlone) {
  Holder none;
  none.Close();
  EXPECT_EQ(nullptr, none.Get());
  Holder invalid(Holder::InvalidValue());
  invalid.Close();
  EXPECT_EQ(Holder::InvalidValue(), invalid.Get());
}

}  // namespace
