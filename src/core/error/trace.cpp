/*
 * Filters traces by level and a suppression switch, then hands each one that passes to a callback
 * and to an optional listener, on the calling thread. The settings are separate atomics, so they
 * can change at any time without a lock, but a trace under way may still reach a receiver that has
 * just been replaced. The callback slots hold do-nothing functions instead of null, so delivery
 * calls them untested; only the listener may be null.
 */
#include "core/error/trace.h"

#include <atomic>
#include <cstring>
#include <string>

namespace Common {
namespace {

void IgnoreEvent(int, std::uint32_t, std::uint32_t, std::wstring_view) {}
void IgnoreEventWithData(int, std::uint32_t, std::uint32_t, std::wstring_view,
                         const TraceNamedValue*, std::uint32_t) {}
void IgnoreError(int, const Error&) {}

// Constant initialisation makes the settings ready before any dynamic initialiser runs, so static
// constructors can already trace.
constinit std::atomic<int> threshold{TRACE_LEVEL_INFORMATION};
constinit std::atomic<bool> suppressed{false};
constinit std::atomic<TraceEventCallback> eventCallback{&IgnoreEvent};
constinit std::atomic<TraceEventWithDataCallback> eventWithDataCallback{&IgnoreEventWithData};
constinit std::atomic<TraceErrorCallback> errorCallback{&IgnoreError};
constinit std::atomic<TraceListener*> listener{nullptr};

bool Passes(int level) {
  // The level must reach the threshold: with the threshold at 2, level 3 passes and level 1 does
  // not. Relaxed loads suffice because no other data is published through these two values.
  return level >= threshold.load(std::memory_order_relaxed) &&
         !suppressed.load(std::memory_order_relaxed);
}

// Hands a trace to the callback and then the listener; a throwing receiver loses its trace
// but never disturbs the caller.
template <typename CallbackCall, typename ListenerCall>
void Deliver(CallbackCall&& callback, ListenerCall&& onListener) noexcept {
  // Each receiver has its own try block, so a callback that throws does not cost the listener its
  // trace.
  try {
    callback();
  } catch (...) {
  }
  // Loaded once, so the null test and the call use the same listener. Another thread may still be
  // inside a listener just after it was replaced, so its owner must let such calls finish before
  // destroying it.
  if (TraceListener* current = listener.load()) {
    try {
      onListener(*current);
    } catch (...) {
    }
  }
}

template <typename T>
T Exchange(std::atomic<T>& slot, T replacement, T fallback) noexcept {
  // Returns what was installed before, possibly the do-nothing default, so a caller can put it
  // back later.
  return slot.exchange(replacement ? replacement : fallback);
}

std::unique_ptr<char[]> CopyText(const char* text) {
  if (!text)
    return nullptr;
  // The count includes the terminator: "abc" takes 4 bytes.
  const std::size_t size = std::strlen(text) + 1;
  auto copy = std::make_unique<char[]>(size);
  std::memcpy(copy.get(), text, size);
  return copy;
}

}  // namespace

// A null text still gives the kind NarrowText, so the kind alone does not prove that there is a
// text.
TraceValue::TraceValue(const char* text) : kind_(NarrowText), text_(CopyText(text)) {}

TraceValue::TraceValue(const TraceValue& other) : kind_(other.kind_), text_(CopyText(other.GetText())) {}

TraceValue& TraceValue::operator=(const TraceValue& other) {
  if (this != &other) {
    // The copy is made before anything changes, so a failed allocation leaves the value as it was.
    text_ = CopyText(other.GetText());
    kind_ = other.kind_;
  }
  return *this;
}

void TraceValue::Clear() noexcept {
  text_.reset();
  kind_ = Empty;
}

// The text is handed on as a view; a receiver that keeps it must copy it.
void TraceEvent(int level, std::uint32_t code, std::uint32_t value, std::wstring_view text) noexcept {
  if (!Passes(level))
    return;
  Deliver([&] { eventCallback.load()(level, code, value, text); },
          [&](TraceListener& l) { l.OnEvent(level, code, value, text); });
}

void TraceEventA(int level, std::uint32_t code, std::uint32_t value, const char* text) noexcept {
  // Tested before widening so that a filtered trace costs no allocation. TraceEvent tests again,
  // so a setting changed in between can still drop the trace.
  if (!Passes(level))
    return;
  try {
    std::wstring wide;
    for (const char* p = text ? text : ""; *p != '\0'; ++p)
      wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*p)));
    TraceEvent(level, code, value, wide);
  } catch (...) {
  }
}

void TraceEventWithData(int level, std::uint32_t code, std::uint32_t value, std::wstring_view text,
                        const TraceNamedValue* data, std::uint32_t count) noexcept {
  if (!Passes(level))
    return;
  // The array is passed on as it is, so count must match it and receivers may use it only during
  // the call.
  Deliver([&] { eventWithDataCallback.load()(level, code, value, text, data, count); },
          [&](TraceListener& l) { l.OnEventWithData(level, code, value, text, data, count); });
}

void TraceError(int level, const Error& error) noexcept {
  if (!Passes(level))
    return;
  Deliver([&] { errorCallback.load()(level, error); },
          [&](TraceListener& l) { l.OnError(level, error); });
}

void SetTraceThreshold(int level) noexcept {
  threshold.store(level);
}

int GetTraceThreshold() noexcept {
  return threshold.load();
}

// Silences every level without losing the threshold, which applies again once suppression ends.
void SetTraceSuppressed(bool value) noexcept {
  suppressed.store(value);
}

TraceEventCallback SetTraceEventCallback(TraceEventCallback callback) noexcept {
  return Exchange<TraceEventCallback>(eventCallback, callback, &IgnoreEvent);
}

TraceEventWithDataCallback SetTraceEventWithDataCallback(TraceEventWithDataCallback callback) noexcept {
  return Exchange<TraceEventWithDataCallback>(eventWithDataCallback, callback, &IgnoreEventWithData);
}

TraceErrorCallback SetTraceErrorCallback(TraceErrorCallback callback) noexcept {
  return Exchange<TraceErrorCallback>(errorCallback, callback, &IgnoreError);
}

TraceListener* SetTraceListener(TraceListener* replacement) noexcept {
  // Null is stored as it is and means no listener; there is no default to fall back on.
  return listener.exchange(replacement);
}

}  // namespace Common
