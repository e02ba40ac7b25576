#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

// The core trace hooks: library code reports events and errors through one level-filtered
// entry; replaceable callbacks and an optional listener receive what passes the filter. By
// default nothing receives anything.
namespace Common {

class Error;

// Trace levels.
inline constexpr int TRACE_LEVEL_DEBUG = 1;
inline constexpr int TRACE_LEVEL_INFORMATION = 2;
inline constexpr int TRACE_LEVEL_WARNING = 3;
inline constexpr int TRACE_LEVEL_ERROR = 4;
inline constexpr int TRACE_LEVEL_CRITICAL = 5;

// A tagged value passed with an event with data. The program only passes narrow texts.
class TraceValue {
 public:
  enum Kind : std::uint32_t { NarrowText = 7, Empty = 9 };

  TraceValue() noexcept = default;
  // A narrow-text value holding a copy of `text`; a null text stays null.
  explicit TraceValue(const char* text);
  TraceValue(const TraceValue& other);
  TraceValue(TraceValue&& other) noexcept = default;
  TraceValue& operator=(const TraceValue& other);
  TraceValue& operator=(TraceValue&& other) noexcept = default;
  ~TraceValue() = default;

  // Frees the content and makes the value empty.
  void Clear() noexcept;

  Kind GetKind() const noexcept { return kind_; }
  // The text of a narrow-text value; null otherwise.
  const char* GetText() const noexcept { return text_.get(); }

 private:
  Kind kind_ = Empty;
  std::unique_ptr<char[]> text_;
};

// One named value of an event with data.
struct TraceNamedValue {
  const char* name = nullptr;
  TraceValue value;
};

using TraceEventCallback = void (*)(int level, std::uint32_t code, std::uint32_t value,
                                    std::wstring_view text);
using TraceEventWithDataCallback = void (*)(int level, std::uint32_t code, std::uint32_t value,
                                            std::wstring_view text, const TraceNamedValue* data,
                                            std::uint32_t count);
using TraceErrorCallback = void (*)(int level, const Error& error);

// Receives the same calls as the callbacks, after them.
class TraceListener {
 public:
  virtual ~TraceListener() = default;
  virtual void OnEvent(int level, std::uint32_t code, std::uint32_t value,
                       std::wstring_view text) = 0;
  virtual void OnEventWithData(int level, std::uint32_t code, std::uint32_t value,
                               std::wstring_view text, const TraceNamedValue* data,
                               std::uint32_t count) = 0;
  virtual void OnError(int level, const Error& error) = 0;
};

// The entries. Each passes its arguments on when `level` is at least the threshold and tracing
// is not suppressed: first to its callback, then to the listener. They never throw; what a
// receiver throws is dropped.
void TraceEvent(int level, std::uint32_t code, std::uint32_t value, std::wstring_view text) noexcept;
// TraceEvent with a narrow text widened byte by byte; a null text is empty.
void TraceEventA(int level, std::uint32_t code, std::uint32_t value, const char* text) noexcept;
void TraceEventWithData(int level, std::uint32_t code, std::uint32_t value, std::wstring_view text,
                        const TraceNamedValue* data, std::uint32_t count) noexcept;
void TraceError(int level, const Error& error) noexcept;
// The name some callers know TraceError by.
inline void TraceText(int level, const Error& error) noexcept {
  TraceError(level, error);
}

// Settings. The threshold starts at TRACE_LEVEL_INFORMATION, tracing is not suppressed, the
// callbacks do nothing and there is no listener. A null callback restores the default; each
// setter returns the previous callback. A listener must outlive its installation.
void SetTraceThreshold(int level) noexcept;
int GetTraceThreshold() noexcept;
void SetTraceSuppressed(bool suppressed) noexcept;
TraceEventCallback SetTraceEventCallback(TraceEventCallback callback) noexcept;
TraceEventWithDataCallback SetTraceEventWithDataCallback(TraceEventWithDataCallback callback) noexcept;
TraceErrorCallback SetTraceErrorCallback(TraceErrorCallback callback) noexcept;
TraceListener* SetTraceListener(TraceListener* listener) noexcept;

}  // namespace Common
