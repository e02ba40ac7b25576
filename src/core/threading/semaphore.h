#pragma once
#include <cstdint>

#include "platform/threading/event.h"

// A counting semaphore (maximum count 0x7fffffff) whose failures are thrown
// as Common::Error: code 20 (create), 21 (release), 22 (wait), each with the
// Windows error attached.
class Semaphore {
 public:
  explicit Semaphore(std::int32_t initialCount);
  ~Semaphore();
  Semaphore(const Semaphore&) = delete;
  Semaphore& operator=(const Semaphore&) = delete;

  void Signal();
  // Signal(0) does nothing at all.
  void Signal(std::uint32_t count);
  // Waits without time limit for one count.
  void Wait();

 private:
  Platform::HANDLE Handle;
};
