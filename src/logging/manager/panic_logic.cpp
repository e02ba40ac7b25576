/*
 * Writes panic records straight to one back end through a table of function pointers. Callers hold
 * only the Tracer; each trace entry gets from it to the enclosing object through Check, builds a
 * record on the stack and writes it before returning. Creation gives the first reference, and the
 * object shares ownership of its back end until the last one is released.
 */
#include "logging/manager/panic_logic.h"

#include <atomic>
#include <mutex>
#include <new>

#include "core/error/safe_assert.h"
#include "logging/backends/backend.h"

namespace Logging {
namespace {

constexpr std::uint32_t PANIC_LOGIC_STUB_SIGN = 'p' | ('l' << 8) | ('s' << 16) | (static_cast<std::uint32_t>('b') << 24);

struct PanicLogic {
  // Must stay first: Check casts a pointer to this member back to the whole object.
  Tracer entries;
  std::uint32_t Signature;
  std::atomic<std::int32_t> RefCount;
  std::shared_ptr<Backend> backend;
};

PanicLogic* Check(Tracer* self) {
  auto* me = reinterpret_cast<PanicLogic*>(self);
  // A null pointer or a wrong signature gives null; the trace entries then drop the record and the
  // counting ones return 0.
  if (!SAFE_ASSERT(me && me->Signature == PANIC_LOGIC_STUB_SIGN)) return nullptr;
  if (!SAFE_ASSERT(me->RefCount > 0)) return nullptr;
  return me;
}

// A back end that writes under its lock (a file) still gets one writer at a
// time here.
void WriteToBackend(PanicLogic& me, LogRecord& record) {
  Backend& backend = *me.backend;
  if (backend.GetEffectiveFlags() & OF_SERIALIZE) {
    std::lock_guard<std::recursive_mutex> hold(backend.GetLock());
    backend.Write(record);
  } else {
    backend.Write(record);
  }
}

std::int32_t AddRef(Tracer* self) {
  PanicLogic* me = Check(self);
  return me ? ++me->RefCount : 0;
}

std::int32_t Release(Tracer* self) {
  PanicLogic* me = Check(self);
  if (me == nullptr) return 0;
  const std::int32_t count = --me->RefCount;
  // Also gives up this object's share of the back end.
  if (count == 0) delete me;
  return count;
}

void TraceEvent(Tracer* self, const char*, std::int32_t level, std::int16_t codeHigh, std::uint16_t codeLow,
                const wchar_t* text) {
  PanicLogic* me = Check(self);
  if (me == nullptr) return;
  // The caller's channel argument is ignored; the record is named "panic".
  LogRecord record("panic", level, codeHigh, codeLow, text);
  WriteToBackend(*me, record);
}

void TraceEventWithData(Tracer* self, const char*, std::int32_t level, std::int16_t codeHigh,
                        std::uint16_t codeLow, const wchar_t* text, const void* data, std::uint32_t size) {
  PanicLogic* me = Check(self);
  if (me == nullptr) return;
  LogRecord record("panic", level, codeHigh, codeLow, text, data, size);
  WriteToBackend(*me, record);
}

void TraceId(Tracer* self, const char*, std::int32_t level, std::uint64_t id) {
  PanicLogic* me = Check(self);
  if (me == nullptr) return;
  LogRecord record("panic", level, id);
  WriteToBackend(*me, record);
}

}  // namespace

Tracer* CreatePanicLogic(std::shared_ptr<Backend> backend) {
  // A failed allocation yields null instead of an exception. The count starts at 1, which is the
  // caller's reference.
  auto* logic = new (std::nothrow) PanicLogic{{&AddRef, &Release, &TraceEvent, &TraceEventWithData, &TraceId},
                                              PANIC_LOGIC_STUB_SIGN, {1}, std::move(backend)};
  return logic ? &logic->entries : nullptr;
}

}  // namespace Logging
