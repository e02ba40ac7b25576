// Result codes, the per-thread error record, record formatting and the
// route of libmsi's own diagnostics.
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "platform/system/format_message.h"
#include "platform/linux/msi/msi_handles.h"
#include "platform/machine/machine_text.h"

namespace Platform::MsiInternal {
namespace {

// libmsi's LibmsiResultError values, in its order, as Windows codes.
constexpr std::uint32_t kResultCodes[] = {
    Win32::ERROR_SUCCESS,           Win32::ERROR_ACCESS_DENIED,      Win32::ERROR_INVALID_HANDLE,
    Win32::ERROR_NOT_ENOUGH_MEMORY, 13 /* ERROR_INVALID_DATA */,     Win32::ERROR_OUTOFMEMORY,
    Win32::ERROR_INVALID_PARAMETER, Win32::ERROR_OPEN_FAILED,        120 /* ERROR_CALL_NOT_IMPLEMENTED */,
    Win32::ERROR_MORE_DATA,         1168 /* ERROR_NOT_FOUND */,      1246 /* ERROR_CONTINUE */,
    Win32::ERROR_UNKNOWN_PROPERTY,  Win32::ERROR_BAD_QUERY_SYNTAX,   Win32::ERROR_INVALID_FIELD,
    Win32::ERROR_FUNCTION_FAILED,   Win32::ERROR_INVALID_TABLE,      Win32::ERROR_DATATYPE_MISMATCH,
    Win32::ERROR_INVALID_DATATYPE,
};

// Texts of the installer's database codes, which the system table lacks.
struct CodeText {
  std::uint32_t code;
  const wchar_t* text;
};
constexpr CodeText kCodeTexts[] = {
    {Win32::ERROR_UNKNOWN_PROPERTY, L"Unknown property."},
    {Win32::ERROR_BAD_QUERY_SYNTAX, L"SQL query syntax invalid or unsupported."},
    {Win32::ERROR_INVALID_FIELD, L"Record field does not exist."},
    {Win32::ERROR_FUNCTION_FAILED, L"Function failed during execution."},
    {Win32::ERROR_INVALID_TABLE, L"Invalid or unknown table specified."},
    {Win32::ERROR_DATATYPE_MISMATCH, L"Data supplied is of wrong type."},
    {Win32::ERROR_INVALID_DATATYPE, L"The specified datatype is invalid."},
};

// Library messages kept per call for the error record; bounded so a chatty
// call cannot grow it.
constexpr std::size_t kMaxCollected = 8;

// The two parts live differently: collected is emptied at the start of each guarded call, while
// the error fields outlast later calls until MsiGetLastErrorRecord takes them or another Fail
// overwrites them.
struct ThreadState {
  std::vector<std::string> collected;
  bool hasError = false;
  std::uint32_t errorCode = 0;
  std::wstring errorText;
};

// Thread-local, so its users need no lock and a thread cannot read the failure of another.
ThreadState& State() {
  thread_local ThreadState state;
  return state;
}

// Left undestroyed on purpose, like the sink below, so a message logged while the process exits
// still finds both.
std::mutex& SinkLock() {
  static std::mutex* lock = new std::mutex();
  return *lock;
}

MsiLogSink& Sink() {
  static MsiLogSink* sink = new MsiLogSink();
  return *sink;
}

// Tests from the most severe bit down, since GLib may add flags to a level: a warning that also
// carries G_LOG_FLAG_FATAL still gives 3. Debug and custom levels fall through to 1.
int LevelOf(GLogLevelFlags flags) {
  if ((flags & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL)) != 0) return 4;
  if ((flags & G_LOG_LEVEL_WARNING) != 0) return 3;
  if ((flags & (G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO)) != 0) return 2;
  return 1;
}

void OnLibraryLog(const gchar*, GLogLevelFlags flags, const gchar* message, gpointer) {
  std::string text = message != nullptr ? message : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  ThreadState& state = State();
  // A ninth message is left out of the error record but still reaches the sink.
  if (state.collected.size() < kMaxCollected) state.collected.push_back(text);
  MsiLogSink sink;
  {
    // The sink is copied under the lock and called after its release. This mutex is not recursive,
    // so a sink that called SetMsiLogSink would deadlock if the lock were still held.
    std::lock_guard<std::mutex> hold(SinkLock());
    sink = Sink();
  }
  if (sink) sink(LevelOf(flags), text);
}

// The installer's own texts come first, then the system table, then a sentence built from the
// number, so the result is not empty for a code that neither source knows.
std::wstring CodeDescription(std::uint32_t code) {
  for (const CodeText& entry : kCodeTexts) {
    if (entry.code == code) return entry.text;
  }
  std::wstring text;
  if (FormatSystemMessage(code, false, text)) {
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r')) text.pop_back();
    return text;
  }
  return L"Windows Installer error " + std::to_wstring(code) + L".";
}

}  // namespace

std::recursive_mutex& LayerLock() {
  // Never destroyed (used until exit), and made without the heap: the
  // destructors that release libmsi objects take it while an exception of
  // exhausted memory unwinds.
  alignas(std::recursive_mutex) static unsigned char storage[sizeof(std::recursive_mutex)];
  static std::recursive_mutex* lock = new (storage) std::recursive_mutex();
  return *lock;
}

void BeginCall() {
  // Installed once per process, because each g_log_set_handler call would register a further
  // handler.
  static std::once_flag installed;
  std::call_once(installed, [] {
    // libmsi logs without a domain; take that domain only, whatever the level.
    g_log_set_handler(nullptr,
                      static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION),
                      &OnLibraryLog, nullptr);
  });
  // Without this, Fail would attach the messages of the thread's previous call to the new error.
  State().collected.clear();
}

std::uint32_t ResultFromError(const GError* error, std::uint32_t fallback) {
  if (error == nullptr || error->domain != LIBMSI_RESULT_ERROR) return fallback;
  // The code is an index into the 19 entries: 1 gives ERROR_ACCESS_DENIED, 18 the last entry, 19
  // the fallback. Zero also takes the fallback, so that a failure is not reported as
  // ERROR_SUCCESS.
  if (error->code <= 0 || static_cast<std::size_t>(error->code) >= std::size(kResultCodes)) return fallback;
  return kResultCodes[error->code];
}

// Messages "a" and "b" collected during a call that fails with ERROR_INVALID_TABLE give "Invalid
// or unknown table specified. (a; b)". The code comes back unchanged so that callers can write
// return Fail(...).
std::uint32_t Fail(std::uint32_t code, const GError* error) {
  ThreadState& state = State();
  std::wstring text = CodeDescription(code);
  std::string said;
  for (const std::string& message : state.collected) said += (said.empty() ? "" : "; ") + message;
  if (said.empty() && error != nullptr && error->message != nullptr && std::strchr(error->message, ' ') != nullptr) {
    said = error->message;  // libmsi's one-word messages name its own functions
  }
  if (!said.empty()) text += L" (" + Utf8ToUtf16Units(said) + L")";
  state.hasError = true;
  state.errorCode = code;
  state.errorText = std::move(text);
  return code;
}

}  // namespace Platform::MsiInternal

namespace Platform {

using namespace MsiInternal;

// Reading consumes the error: a second call without a new failure in between answers 0. Field 0
// holds a template, which MsiFormatRecord fills from field 1, the code, and field 2, the text.
MSIHANDLE MsiGetLastErrorRecord() {
  return Guarded<MSIHANDLE>(0, [] {
    ThreadState& state = State();
    if (!state.hasError) return MSIHANDLE{0};
    state.hasError = false;
    LibmsiRecord* record = libmsi_record_new(2);
    libmsi_record_set_string(record, 0, "Windows Installer error [1]: [2]");
    libmsi_record_set_int(record, 1, static_cast<gint>(state.errorCode));
    libmsi_record_set_string(record, 2, Utf16UnitsToUtf8(state.errorText).c_str());
    return AddRecord(record);
  });
}

std::uint32_t MsiFormatRecord(MSIHANDLE install, MSIHANDLE record, wchar_t* buffer, std::uint32_t* length) {
  return Guarded(Win32::ERROR_NOT_ENOUGH_MEMORY, [&]() -> std::uint32_t {
    Record* object = Find<Record>(record);
    if (install != 0 || object == nullptr) return Win32::ERROR_INVALID_HANDLE;
    LibmsiRecord* fields = object->record.Get();
    std::uint32_t count = libmsi_record_get_field_count(fields);
    std::wstring text;
    // Without a template the fields are listed by number: two fields "a" and "b" give "1: a 2: b".
    if (libmsi_record_is_null(fields, 0)) {
      for (std::uint32_t field = 1; field <= count; ++field) {
        if (field > 1) text += L' ';
        text += std::to_wstring(field) + L": " + FieldText(fields, field);
      }
    } else {
      std::wstring pattern = FieldText(fields, 0);
      for (std::size_t i = 0; i < pattern.size(); ++i) {
        std::size_t close = pattern.find(L']', i);
        // Accepts only digits between the brackets, one to five of them, which keeps std::stoul
        // from throwing. In "[12]" at i = 0, close is 3 and the first non-digit is also at 3. "[]"
        // and "[x]" are copied literally.
        if (pattern[i] == L'[' && close != std::wstring::npos && close > i + 1 && close - i <= 6 &&
            pattern.find_first_not_of(L"0123456789", i + 1) == close) {
          auto field = static_cast<std::uint32_t>(std::stoul(pattern.substr(i + 1, close - i - 1)));
          // A number beyond the field count stays in the text as written, brackets included.
          if (field <= count) {
            text += FieldText(fields, field);
            // The loop's increment then steps past the bracket. Inserted text is not scanned
            // again, so a field containing "[1]" cannot expand further.
            i = close;
            continue;
          }
        }
        text += pattern[i];
      }
    }
    return CopyText(text, buffer, length);
  });
}

void SetMsiLogSink(MsiLogSink sink) {
  std::lock_guard<std::mutex> hold(SinkLock());
  Sink() = std::move(sink);
}

}  // namespace Platform
