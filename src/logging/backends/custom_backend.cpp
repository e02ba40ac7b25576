/*
 * Hands records to a tracer object from the configuration instead of writing them itself. Write
 * tries the forms of a record in turn: an event id, event text with data, event text alone, and
 * last the formatted message line converted from UTF-8 to wide characters. Open refuses a
 * configuration without a tracer.
 */
#include "core/error/safe_assert.h"
#include "core/strings/text_conversion.h"
#include "logging/backends/simple_backends.h"

namespace Logging {

std::int32_t CustomBackend::Open(const char*) {
  return config_.TracerIf ? LOGGING_RC_NOERROR : LOGGING_RC_INVALID_PARAM;
}

void CustomBackend::Write(LogRecord& record) {
  Tracer* tracer = config_.TracerIf.get();
  if (!SAFE_ASSERT(tracer != nullptr)) return;
  const char* channel = record.GetChannel();
  const std::int32_t level = record.GetLevel();
  // An id of 0 counts as no id; such a record falls through to the forms below.
  if (record.GetKind() == LogRecord::Kind::EventById && record.GetEventId() != 0) {
    tracer->TraceId(tracer, channel, level, record.GetEventId());
  } else if (record.GetEventData() != nullptr) {
    tracer->TraceEventWithData(tracer, channel, level, record.GetCodeHigh(), record.GetCodeLow(),
                               record.GetEventText(), record.GetEventData(), record.GetEventDataSize());
  } else if (record.GetEventText() != nullptr) {
    tracer->TraceEvent(tracer, channel, level, record.GetCodeHigh(), record.GetCodeLow(), record.GetEventText());
  } else {
    // OF_NOLF is added whatever the configuration says, so the tracer is asked to take a line
    // without a line end.
    const std::string_view line = record.GetMessageLine(GetEffectiveFlags() | OF_NOLF, MessagePrefix(), IsPrefixLiteral());
    std::wstring text;
    Common::Utf8ToWide(text, line.data(), static_cast<std::ptrdiff_t>(line.size()));
    tracer->TraceEvent(tracer, channel, level, record.GetCodeHigh(), record.GetCodeLow(), text.c_str());
  }
}

}  // namespace Logging
