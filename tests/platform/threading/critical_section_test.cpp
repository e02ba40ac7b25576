/*
 * Checks a recursive lock that records its owner's thread id, with 0 meaning free. Ownership is
 * probed from a second thread, since a try by the owner itself would succeed.
 */
#include "platform/threading/critical_section.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/threading/thread.h"

namespace {

using namespace Platform;

// Gives back what it took, so the section's state is the same afterwards. The join comes before
// the result is read, which makes the plain bool enough.
bool TryFromOtherThread(CRITICAL_SECTION& section) {
  bool entered = false;
  std::thread([&] {
    entered = TryEnterCriticalSection(section);
    if (entered) LeaveCriticalSection(section);
  }).join();
  return entered;
}

TEST(CriticalSection, IsRecursiveAndKnowsItsOwner) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(section);
  EXPECT_EQ(GetCriticalSectionOwner(section), 0u);
  EnterCriticalSection(section);
  EnterCriticalSection(section);
  EXPECT_EQ(GetCriticalSectionOwner(section), GetCurrentThreadId());
  EXPECT_FALSE(TryFromOtherThread(section));
  LeaveCriticalSection(section);
  EXPECT_FALSE(TryFromOtherThread(section));  // one level still held
  LeaveCriticalSection(section);
  EXPECT_EQ(GetCriticalSectionOwner(section), 0u);
  EXPECT_TRUE(TryFromOtherThread(section));
  LeaveCriticalSection(section);  // a leave of a free section does nothing
  EXPECT_EQ(GetCriticalSectionOwner(section), 0u);
  DeleteCriticalSection(section);
}

TEST(CriticalSection, LeaveByANonOwnerReleasesOneLevel) {
  CRITICAL_SECTION section;
  EnterCriticalSection(section);
  // std::ref is needed because std::thread copies its arguments, and the leave must reach this
  // very section.
  std::thread(LeaveCriticalSection, std::ref(section)).join();
  EXPECT_EQ(GetCriticalSectionOwner(section), 0u);
  EXPECT_TRUE(TryFromOtherThread(section));
}

TEST(CriticalSection, SerialisesWriters) {
  CRITICAL_SECTION section;
  // A plain long, so the lock alone protects it; 3 threads times 2000 rounds must give 6000, and a
  // lost update would give less.
  long counter = 0;
  auto work = [&] {
    for (int i = 0; i < 2000; ++i) {
      EnterCriticalSection(section);
      ++counter;
      LeaveCriticalSection(section);
    }
  };
  std::thread a(work), b(work), c(work);
  a.join();
  b.join();
  c.join();
  EXPECT_EQ(counter, 6000);
}

}  // namespace
