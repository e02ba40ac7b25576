/*
 * Checks per-thread storage slots: values are private to a thread, freed or unknown indexes are
 * refused, and slots run out with an error. A parameterised test then checks the clean-up function
 * that runs when a thread ends. Its results go through file-wide counters, which are reset at the
 * start of each case.
 */
#include "platform/threading/thread_local_slots.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/system/last_error.h"
#include "platform/threading/thread.h"

namespace {

using namespace Platform;
using namespace Platform::Win32;

TEST(Tls, ValuesArePerThreadAndFreeClearsThemEverywhere) {
  const auto index = TlsAlloc();
  ASSERT_NE(index, TLS_OUT_OF_INDEXES);
  int mine = 0;
  EXPECT_TRUE(TlsSetValue(index, &mine));
  // A stale error is planted so that the check below proves a successful read clears it; this is
  // how a caller tells a stored null from a failure.
  SetLastError(5);
  EXPECT_EQ(TlsGetValue(index), &mine);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  // Starts non-null, so the null seen later must come from the other thread's read.
  void* seen = &mine;
  std::thread([&] { seen = TlsGetValue(index); }).join();
  EXPECT_EQ(seen, nullptr);

  EXPECT_TRUE(TlsFree(index));
  const auto again = TlsAlloc();  // may reuse the index: the old value must not show
  EXPECT_EQ(TlsGetValue(again), nullptr);
  EXPECT_TRUE(TlsFree(again));
}

TEST(Tls, BadIndexesAreRefused) {
  const auto freed = TlsAlloc();
  TlsFree(freed);
  for (std::uint32_t index : {freed, TLS_OUT_OF_INDEXES, 5000u}) {
    SCOPED_TRACE(index);
    SetLastError(0);
    EXPECT_EQ(TlsGetValue(index), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(TlsSetValue(index, nullptr));
    EXPECT_FALSE(TlsFree(index));
    EXPECT_FALSE(TlsSetCleanup(index, nullptr));
  }
}

TEST(Tls, SlotsRunOutAfterAllAreTaken) {
  std::vector<std::uint32_t> taken;
  for (;;) {
    const auto index = TlsAlloc();
    if (index == TLS_OUT_OF_INDEXES) break;
    taken.push_back(index);
    // Stops the loop should allocation never report that the slots are used up.
    ASSERT_LE(taken.size(), 2000u);
  }
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_ITEMS);
  EXPECT_GE(taken.size(), 1000u);
  for (auto index : taken) EXPECT_TRUE(TlsFree(index));
}

// Each thread has its own copy, so a clean-up run on the wrong thread, the test's, would raise the
// copy checked there.
thread_local int tCleanedHere = 0;
std::atomic<int> gCleaned{0};
std::atomic<void*> gCleanedValue{nullptr};

void CountCleanup(void* value) {
  ++tCleanedHere;
  ++gCleaned;
  gCleanedValue = value;
}

struct CleanupCase {
  const char* Name;
  // Chooses who starts the thread: BeginThreadEx when true, std::thread when false.
  bool LayerThread;
  bool StoreValue;
  // The worker frees the slot itself before it ends, which must cancel the clean-up.
  bool FreeFirst;
  int Expected;
};

class TlsCleanupTest : public testing::TestWithParam<CleanupCase> {};

TEST_P(TlsCleanupTest, RunsOnTheEndingThreadForNonNullValues) {
  const auto& c = GetParam();
  gCleaned = 0;
  gCleanedValue = nullptr;
  const auto index = TlsAlloc();
  ASSERT_TRUE(TlsSetCleanup(index, CountCleanup));
  // Static, so that the body can use it without a capture; a lambda with a capture would not
  // convert to the plain function pointer BeginThreadEx is given.
  static int value;
  struct Work {
    std::uint32_t Index;
    bool Store;
    bool FreeFirst;
  } work{index, c.StoreValue, c.FreeFirst};
  auto body = [](void* raw) -> std::uint32_t {
    auto* w = static_cast<Work*>(raw);
    TlsSetValue(w->Index, w->Store ? &value : nullptr);
    if (w->FreeFirst) TlsFree(w->Index);
    return 0;
  };
  if (c.LayerThread) {
    HANDLE thread = BeginThreadEx(0, body, &work, nullptr);
    ASSERT_NE(thread, nullptr);
    // The clean-up is done before the handle is signalled.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
  } else {
    // join returns once the thread has ended, its clean-up included, so the counters can be read
    // right after.
    std::thread(body, &work).join();
  }
  EXPECT_EQ(gCleaned.load(), c.Expected);
  if (c.Expected) {
    EXPECT_EQ(gCleanedValue.load(), &value);
  }
  EXPECT_EQ(tCleanedHere, 0);  // never on the test's own thread
  // In the remaining case the worker has already freed the slot.
  if (!c.FreeFirst) TlsFree(index);
}

INSTANTIATE_TEST_SUITE_P(Cases, TlsCleanupTest,
                         testing::Values(CleanupCase{"layer thread", true, true, false, 1},
                                         CleanupCase{"std thread", false, true, false, 1},
                                         CleanupCase{"null value", true, false, false, 0},
                                         CleanupCase{"slot freed", true, true, true, 0}),
                         [](const auto& info) {
                           // Test names can't contain spaces, so "layer thread" becomes
                           // "layer_thread".
                           std::string name = info.param.Name;
                           for (auto& ch : name)
                             if (ch == ' ') ch = '_';
                           return name;
                         });

}  // namespace
