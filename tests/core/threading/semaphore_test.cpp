#include "core/threading/semaphore.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/error/error.h"
#include "platform/semaphore.h"

namespace {

// The Win32 code attached to an error as its cause (stored as an HRESULT).
std::uint64_t AttachedCode(const Common::Error& error) {
  const Common::Error cause = error.GetCause();
  if (!cause.GetNode()) return 0;
  return cause.GetNode()->type->GetNumberParam(cause.GetNode(), "code");
}

TEST(Semaphore, CountsSignalsAndWaits) {
  Semaphore semaphore(1);
  semaphore.Wait();
  semaphore.Signal(2);
  semaphore.Wait();
  semaphore.Wait();
  std::thread signaller([&] { semaphore.Signal(); });
  semaphore.Wait();
  signaller.join();
}

TEST(Semaphore, SignalOfZeroDoesNothing) {
  // The system refuses a release of 0: reaching it would throw.
  Semaphore semaphore(0);
  EXPECT_NO_THROW(semaphore.Signal(0));
}

TEST(Semaphore, FailuresCarryTheirCodeAndTheWindowsError) {
  struct Case {
    const char* Name;
    void (*Act)();
    std::uint32_t Code;
    std::uint64_t Windows;
  };
  const Case cases[] = {
      {"release past the maximum",
       [] {
         Semaphore semaphore(0x7fffffff);
         semaphore.Signal();
       },
       21, 0x80070000 | Platform::Win32::ERROR_TOO_MANY_POSTS},
      {"negative initial count", [] { Semaphore semaphore(-1); }, 20,
       0x80070000 | Platform::Win32::ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      c.Act();
      ADD_FAILURE() << "no error";
    } catch (const Common::Error& error) {
      EXPECT_EQ(error.GetCode(), c.Code);
      EXPECT_EQ(AttachedCode(error), c.Windows);
    }
  }
}

}  // namespace
