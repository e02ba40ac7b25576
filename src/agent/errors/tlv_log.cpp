/*
 * Filters log lines by level, puts the level's prefix in front and passes them to a test sink or
 * to standard output. The sink and the threshold live in one lock-guarded state, created on first
 * use. Error records are first flattened into one text line and then logged at level err.
 */
#include "agent/errors/tlv_log.h"

#include <cstdio>
#include <mutex>

namespace Tlv {
namespace {

constexpr const char* kPrefixes[] = {"level=err; message=", "level=warn; message=", "level=inf; message=",
                                     "level=dbg; message="};

struct LogState {
  std::mutex lock;
  std::function<void(const std::string&)> sink;
  int threshold = kLogErr;
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

bool TlvLogEnabled(int level) noexcept {
  LogState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  return level >= 0 && level <= state.threshold && level <= kLogDbg;
}

void TlvLog(int level, const std::string& text) {
  // The check takes and releases the lock itself, so it must stay ahead of the guard below:
  // std::mutex is not recursive. It also keeps the index into kPrefixes within 0 to 3, whatever
  // the threshold.
  if (!TlvLogEnabled(level)) return;
  const std::string line = kPrefixes[level] + text;
  LogState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  if (state.sink) {
    // Runs with the lock held, so a sink must not log or replace the sink.
    state.sink(line);
    return;
  }
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

std::string TlvErrorLine(const TlvErrorException& error) {
  std::string line =
      std::string("tlv error: ") + GetErrorText(error.Rc()) + " (rc=" + std::to_string(error.Rc()) + ")";
  if (error.HttpCode() != 0) {
    line += ", http = {.httpCode = " + std::to_string(error.HttpCode()) + ", .domain = " + error.Domain() +
            ", .code = " + error.Code() + "}";
  }
  return line;
}

void LogTlvError(const TlvErrorException& error) { TlvLog(kLogErr, TlvErrorLine(error)); }

void SetTlvLogForTesting(std::function<void(const std::string&)> sink, int threshold) {
  LogState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  // Tested before the move below, after which the parameter's content is unspecified.
  state.threshold = sink ? threshold : kLogErr;
  state.sink = std::move(sink);
}

}  // namespace Tlv
