/*
 * Checks how the pool limits, reuses and aborts curl handles. A handle goes from Acquire to
 * Release or EndTransfer, and Acquire blocks while the limit is reached. AbortBusy marks the
 * handles in use and makes new Acquire calls wait until each aborted transfer was counted down by
 * FinishAborted or EndTransfer. Blocking is shown by a future that is still not ready after
 * kBlocked.
 */
#include "agent/transfer/curl_handle_pool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <vector>

namespace Tlv {
namespace {

using Handle = CurlHandlePool::HandlePtr;
using namespace std::chrono_literals;

// Long enough for a thread that could go on to have gone on.
constexpr auto kBlocked = 100ms;

TEST(CurlHandlePool, ReleasedHandleIsReused) {
  CurlHandlePool pool(2);
  const Handle first = pool.Acquire();
  CURL* curl = first->Get();
  pool.Release(first);
  EXPECT_EQ(pool.Acquire()->Get(), curl);
}

TEST(CurlHandlePool, AcquireBeyondTheLimitWaitsForThatVeryHandle) {
  CurlHandlePool pool(2);
  const Handle first = pool.Acquire();
  const Handle second = pool.Acquire();
  EXPECT_NE(first->Get(), second->Get());
  auto third = std::async(std::launch::async, [&] { return pool.Acquire(); });
  EXPECT_EQ(third.wait_for(kBlocked), std::future_status::timeout);
  pool.Release(second);
  EXPECT_EQ(third.get(), second);
}

TEST(CurlHandlePool, AfterAnAbortNewTransfersWaitForEveryAbortedOne) {
  // Three of four slots are taken, so the next Acquire is held back by the pending aborts alone.
  // The count goes 3, 2, 1, and only the third FinishAborted lets it through.
  CurlHandlePool pool(4);
  std::vector<Handle> running = {pool.Acquire(), pool.Acquire(), pool.Acquire()};
  pool.AbortBusy();
  EXPECT_TRUE(pool.IsAborting());
  for (const Handle& handle : running) EXPECT_TRUE(handle->Aborted());
  auto next = std::async(std::launch::async, [&] { return pool.Acquire(); });
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(next.wait_for(kBlocked), std::future_status::timeout) << "after " << i << " of 3";
    pool.FinishAborted();
  }
  const Handle fresh = next.get();
  EXPECT_FALSE(pool.IsAborting());
  for (const Handle& handle : running) EXPECT_NE(fresh, handle) << "aborted handles never come back";
}

// Release neither counts the abort down nor puts the handle back for reuse; only FinishAborted
// ends the abort.
TEST(CurlHandlePool, ReleaseOfAnAbortedHandleChangesNothing) {
  CurlHandlePool pool(1);
  const Handle taken = pool.Acquire();
  pool.AbortBusy();
  pool.Release(taken);
  EXPECT_TRUE(pool.IsAborting());
  pool.FinishAborted();
  EXPECT_FALSE(pool.IsAborting());
  EXPECT_NE(pool.Acquire(), taken);
}

TEST(CurlHandlePool, AbortWithNothingInFlightLeavesNoPendingAbort) {
  CurlHandlePool pool(1);
  pool.AbortBusy();
  EXPECT_FALSE(pool.IsAborting());
  // With no abort counted, an extra FinishAborted must not upset the count.
  pool.FinishAborted();
  EXPECT_FALSE(pool.IsAborting());
}

TEST(CurlHandlePool, EndTransferCountsEachAbortDownExactlyOnce) {
  CurlHandlePool pool(2);
  const Handle a = pool.Acquire();
  const Handle b = pool.Acquire();
  pool.AbortBusy();
  EXPECT_TRUE(pool.EndTransfer(a));
  // The second call for the same handle still answers true but must not be counted, or it would
  // use up the count that belongs to b.
  EXPECT_TRUE(pool.EndTransfer(a));
  EXPECT_TRUE(pool.IsAborting()) << "b is still running";
  EXPECT_TRUE(pool.EndTransfer(b));
  EXPECT_FALSE(pool.IsAborting());
  const Handle c = pool.Acquire();
  // False means the handle was not aborted; it went back to the pool, which is why the next
  // Acquire returns it.
  EXPECT_FALSE(pool.EndTransfer(c));
  EXPECT_EQ(pool.Acquire(), c);
}

TEST(CurlHandlePool, WaiterForASlotAndTheAbortsIsNotForgotten) {
  // Limit 1: the waiter needs the slot freed by the abort and then the end
  // of the aborted transfer; it must wake for the second.
  CurlHandlePool pool(1);
  const Handle running = pool.Acquire();
  auto next = std::async(std::launch::async, [&] { return pool.Acquire(); });
  EXPECT_EQ(next.wait_for(kBlocked), std::future_status::timeout);
  pool.AbortBusy();
  EXPECT_EQ(next.wait_for(kBlocked), std::future_status::timeout);
  pool.EndTransfer(running);
  EXPECT_NE(next.get(), running);
}

}  // namespace
}  // namespace Tlv
