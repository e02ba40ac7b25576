/*
 * Turns the text attributes of an XML element into the booleans, numbers, levels and flag masks
 * that channel configurations hold. The readers keep no state and can be called in any order. Bad
 * level and flag words are reported through TraceSelfInfo and do not stop the reading.
 */
#include "logging/config/config_attributes.h"


#include "core/strings/number_parsing.h"
#include "logging/config/names.h"
#include "logging/manager/self_diagnostics.h"
#include "logging/record/log.h"

namespace Logging {
namespace {

// Several words may share a level, as "warn" and "warning" do.
struct LevelWord {
  const char* word;
  std::int32_t level;
};

constexpr LevelWord kLevelWords[] = {
    {"debug", DEBUG_TRACE}, {"information", INFORMATION}, {"info", INFORMATION},      {"warning", WARNING},
    {"warn", WARNING},      {"error", ERROR_TRACE},       {"critical_error", CRITICAL_ERROR},
};

}  // namespace

bool HasAttribute(const Xml::Node& element, const char* name) { return element.attributes.count(name) != 0; }

std::string GetAttributeText(const Xml::Node& element, const char* name) { return element.GetAttribute(name, ""); }

bool GetBoolAttribute(const Xml::Node& element, const char* name, bool fallback) {
  if (!HasAttribute(element, name)) return fallback;
  const std::string text = GetAttributeText(element, name);
  if (text == "true") return true;
  if (text == "false") return false;
  return element.GetAttributeInt(name, 0) != 0;
}

std::uint32_t GetNumberAttribute(const Xml::Node& element, const char* name, std::uint32_t fallback) {
  if (!HasAttribute(element, name)) return fallback;
  std::uint64_t value = 0;
  if (!Common::ParseUInt64A(value, GetAttributeText(element, name), 10)) return fallback;
  // Parsed in 64 bits and then cut, so 4294967297 gives 1 and not the fallback.
  return static_cast<std::uint32_t>(value);
}

std::uint32_t GetCompressAttribute(const Xml::Node& element) {
  return static_cast<std::uint32_t>(ParseBoolOrOld(GetAttributeText(element, "compress")));
}

std::int32_t GetEventLevel(const Xml::Node& element) {
  const std::string word = element.GetAttribute("level", "information");
  for (const LevelWord& entry : kLevelWords) {
    if (word == entry.word) return entry.level;
  }
  TraceSelfInfo("GetEventLevel: invalid event level value: %s", word.c_str());
  return INFORMATION;
}

std::uint32_t GetFlags(const Xml::Node& element) {
  // Starts from zero and not from a channel's defaults, so an attribute without a known word gives
  // 0.
  std::uint32_t flags = 0;
  for (const std::string& word : SplitText(GetAttributeText(element, "flags"), ' ')) {
    if (!ParseFlagName(word, flags)) TraceSelfInfo("GetFlags: invalid flag value: %s", word.c_str());
  }
  return flags;
}

}  // namespace Logging
