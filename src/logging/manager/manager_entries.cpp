/*
 * Turns the arguments of a logging call into one record and passes it to Deliver before returning,
 * so a record lives no longer than its call. BuildAndDeliver picks the memory: a static slot for
 * critical levels, the stack otherwise. Each kind of entry has its own slot, so a critical text
 * and a critical event do not compete for one.
 */
#include <new>

#include "logging/manager/logging_manager.h"
#include "logging/manager/self_diagnostics.h"

namespace Logging {
namespace {

// Records of level CRITICAL_ERROR and above are built here when the slot of
// their kind is free, so critical records need no room on the stack.
struct PreallocatedRecord {
  std::atomic<bool> busy{false};
  // Raw bytes, so no record is constructed until the slot is taken; placement new needs the
  // alignment.
  alignas(LogRecord) unsigned char storage[sizeof(LogRecord)];
};

PreallocatedRecord gTextRecord;
PreallocatedRecord gFormattedRecord;
PreallocatedRecord gEventRecord;
PreallocatedRecord gEventWithDataRecord;
PreallocatedRecord gEventByIdRecord;

template <typename... Args>
void BuildAndDeliver(LoggingManager& manager, PreallocatedRecord& slot, std::int32_t level, Args&&... args) {
  // The exchange tests and claims the slot in one step: of two simultaneous critical records of
  // one kind, the first gets the storage and the second goes to the stack below instead of
  // waiting.
  if (level >= CRITICAL_ERROR && !slot.busy.exchange(true)) {
    LogRecord* record = new (slot.storage) LogRecord(std::forward<Args>(args)...);
    struct Release {
      LogRecord* record;
      PreallocatedRecord& slot;
      // Runs even when Deliver throws. The record is destroyed before the slot is freed, or
      // another thread could build over a live record.
      ~Release() {
        record->~LogRecord();
        slot.busy.store(false, std::memory_order_release);
      }
    } release{record, slot};
    manager.Deliver(*record);
    return;
  }
  LogRecord record(std::forward<Args>(args)...);
  manager.Deliver(record);
}

}  // namespace

void LoggingManager::LogText(const char* channel, std::int32_t level, const char* text, std::uint32_t length,
                             const SourceLocation* location) {
  BuildAndDeliver(*this, gTextRecord, level, channel, level, text, length, location);
}

void LoggingManager::LogFormatV(const char* channel, std::int32_t level, const SourceLocation* location,
                                const char* format, va_list args, bool selfTrace) {
  if (selfTrace) {
    LogRecord record(channel, level, location, format, args);
    DeliverToTraceRedirector(record);
    return;
  }
  BuildAndDeliver(*this, gFormattedRecord, level, channel, level, location, format, args);
}

void LoggingManager::TraceEvent(const char* channel, std::int32_t level, std::int16_t codeHigh,
                                std::uint16_t codeLow, const wchar_t* text) {
  BuildAndDeliver(*this, gEventRecord, level, channel, level, codeHigh, codeLow, text);
}

void LoggingManager::TraceEventWithData(const char* channel, std::int32_t level, std::int16_t codeHigh,
                                        std::uint16_t codeLow, const wchar_t* text, const void* data,
                                        std::uint32_t size) {
  BuildAndDeliver(*this, gEventWithDataRecord, level, channel, level, codeHigh, codeLow, text, data, size);
}

void LoggingManager::TraceId(const char* channel, std::int32_t level, std::uint64_t id) {
  BuildAndDeliver(*this, gEventByIdRecord, level, channel, level, id);
}

}  // namespace Logging
