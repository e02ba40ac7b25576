/*
 * Turns two environment variables into the flags and log target that a failed safe assertion acts
 * on. The first call of ReadSafeAssertConfig or SetSafeAssertConfigForTesting parses them through
 * ReadOnce into two process-wide atomics; later calls only load or overwrite these. Hexadecimal
 * and word values have separate parsers, and the log target is resolved only when the parsed
 * setting asks for it.
 */
#include "core/error/assertion_config.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace Common {
namespace {

struct Word {
  std::string_view text;
  std::uint32_t flag;
};

constexpr Word kWords[] = {
    {"break", SAFE_ASSERT_BREAK}, {"debug", SAFE_ASSERT_DEBUG},   {"log", SAFE_ASSERT_LOG},
    {"event", SAFE_ASSERT_EVENT}, {"msgbox", SAFE_ASSERT_MSGBOX}, {"abort", SAFE_ASSERT_ABORT},
    {"stack", SAFE_ASSERT_STACK},
};

// A word cut by this limit is matched in its cut form: "stack" starting at offset 124 becomes
// "sta", which is unknown and so disables everything.
constexpr std::size_t kMaxWordText = 127;

SafeAssertSetting ParseHexForm(const char* value) {
  SafeAssertSetting setting;
  if (std::strlen(value) < 2)
    return setting;
  const char* rest = value + 2;
  char* end = nullptr;
  // strtoull sets errno on overflow but does not clear it, so an old value would reject a good
  // number. For "0x0C" the rest "0C" gives 12, the log and event flags, and readLogFile becomes
  // true.
  errno = 0;
  const unsigned long long number = std::strtoull(rest, &end, 16);
  if (errno != 0 || *end != '\0' || number == 0 || number > 0xFFFFFFFFull)
    return setting;
  setting.flags = static_cast<std::uint32_t>(number);
  setting.readLogFile = (setting.flags & SAFE_ASSERT_LOG) != 0;
  return setting;
}

SafeAssertSetting ParseWordForm(std::string_view text) {
  // Words add to no flags, not to the defaults: "log stack" gives 0x44.
  SafeAssertSetting setting{0, false};
  text = text.substr(0, kMaxWordText);
  bool disabled = false;
  while (!text.empty()) {
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos)
      break;
    text.remove_prefix(start);
    const std::size_t length = std::min(text.find_first_of(" \t"), text.size());
    const std::string_view word = text.substr(0, length);
    text.remove_prefix(length);
    const Word* known = nullptr;
    for (const Word& candidate : kWords)
      if (candidate.text == word)
        known = &candidate;
    if (!known) {
      // Parsing goes on, so "log" before or after an unknown word still sets readLogFile.
      disabled = true;
      continue;
    }
    setting.flags |= known->flag;
    setting.readLogFile = setting.readLogFile || known->flag == SAFE_ASSERT_LOG;
  }
  if (disabled)
    setting.flags = SAFE_ASSERT_DISABLED;
  return setting;
}

constinit std::atomic<std::uint32_t> configFlags{SAFE_ASSERT_DEFAULT_FLAGS};
constinit std::atomic<std::FILE*> configTarget{nullptr};

void ReadOnce() {
  // Concurrent first callers wait here until one of them has stored both values.
  static const bool read = [] {
    const SafeAssertSetting setting = ParseSafeAssertSetting(std::getenv("QUORBEL_SAFE_ASSERT"));
    std::FILE* target = stderr;
    if (setting.readLogFile)
      target = ResolveSafeAssertLogTarget(std::getenv("QUORBEL_SAFE_ASSERT_LOGFILE"), target);
    configFlags.store(setting.flags);
    configTarget.store(target);
    return true;
  }();
  (void)read;
}

}  // namespace

SafeAssertSetting ParseSafeAssertSetting(const char* value) {
  if (!value || *value == '\0')
    return {};
  if (std::strstr(value, "0x") || std::strstr(value, "0X"))
    return ParseHexForm(value);
  return ParseWordForm(value);
}

std::FILE* ResolveSafeAssertLogTarget(const char* value, std::FILE* current) {
  if (!value)
    return current;
  if (std::strcmp(value, "stdout") == 0)
    return stdout;
  if (std::strcmp(value, "stderr") == 0)
    return stderr;
  std::FILE* file = std::fopen(value, "ae");
  return file ? file : current;
}

SafeAssertConfig ReadSafeAssertConfig() noexcept {
  ReadOnce();
  return {configFlags.load(), configTarget.load()};
}

void SetSafeAssertConfigForTesting(SafeAssertConfig config) noexcept {
  // Reads the environment first; otherwise a later first read would overwrite the test's values.
  ReadOnce();
  configFlags.store(config.flags);
  configTarget.store(config.logTarget ? config.logTarget : stderr);
}

}  // namespace Common
