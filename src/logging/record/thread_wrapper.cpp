/*
 * Runs a routine on its own platform thread, with a heap record that carries the routine and
 * argument in and the handle back. Each record from StartThread must go to JoinThread once, which
 * waits, closes the handle and frees it.
 */
#include "logging/record/thread_wrapper.h"

#include <cstring>
#include <new>

#include "core/error/safe_assert.h"
#include "platform/threading/event.h"
#include "platform/threading/thread.h"

namespace Logging {

struct ThreadRecord {
  char signature[8];
  void (*routine)(void*);
  void* argument;
  std::uint32_t id;
  Platform::HANDLE handle;
};

namespace {

// Eight characters without a terminator, hence memcmp and not a string comparison.
constexpr char kSignature[8] = {'W', 'i', 'n', 'T', 'h', 'r', 'e', 'a'};

std::uint32_t ThreadEntry(void* context) {
  auto* record = static_cast<ThreadRecord*>(context);
  record->routine(record->argument);
  return 0;
}

bool CheckThreadHandle(const ThreadRecord* thread) {
  return thread != nullptr && std::memcmp(thread->signature, kSignature, sizeof(kSignature)) == 0;
}

}  // namespace

ThreadRecord* StartThread(void (*routine)(void*), void* argument) {
  auto* record = new (std::nothrow) ThreadRecord{};
  if (record == nullptr) return nullptr;
  std::memcpy(record->signature, kSignature, sizeof(kSignature));
  record->routine = routine;
  record->argument = argument;
  // The thread may run before handle is assigned, so routine and argument, all that ThreadEntry
  // reads, are set first.
  record->handle = Platform::BeginThreadEx(0, &ThreadEntry, record, &record->id);
  if (record->handle == nullptr) {
    delete record;
    return nullptr;
  }
  return record;
}

void JoinThread(ThreadRecord* thread) {
  if (!SAFE_ASSERT(CheckThreadHandle(thread))) return;
  Platform::WaitForSingleObject(thread->handle, Platform::Win32::INFINITE);
  Platform::CloseHandle(thread->handle);
  // Only after the wait, since the thread reads the record.
  delete thread;
}

}  // namespace Logging
