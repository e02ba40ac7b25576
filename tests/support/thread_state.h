#pragma once

// Watching another thread of the test process from outside, so that a test
// can wait for "blocked in a wait" instead of sleeping a guessed time.

#include <sys/types.h>

#include <cstddef>

namespace TestSupport {

// The kernel's id of the calling thread.
pid_t CurrentThreadId();

// Waits up to five seconds until the thread sleeps (state S in its /proc
// stat), as it does blocked in a system call; false when it does not, or
// when it has ended.
bool WaitUntilThreadSleeps(pid_t thread);

// How many threads the test process has now (its /proc task entries).
std::size_t ThreadsOfThisProcess();

// Whether the process comes down to `count` threads or fewer within a
// second: a joined thread leaves /proc a moment after its join has returned,
// so a count taken just after a join (the one to compare with, too) may
// still hold it.
bool ThreadsComeDownTo(std::size_t count);

}  // namespace TestSupport
