// The verbs that list channels, statistics, properties and trace points.

#include <algorithm>
#include <cstdlib>

#include "logging/commands/logging_commands.h"
#include "logging/config/names.h"
#include "logging/manager/logging_manager.h"
#include "logging/manager/trace_points.h"

namespace Logging::Commands {
namespace {

// As in the other handlers, the manager must already exist.
LoggingManager& Manager() { return *GetLoggingManager(); }

// Puts ";" between records and none after the last. Text already in the reply counts as a record
// before the first.
void AppendRecord(std::string& reply, const std::string& record) {
  if (!reply.empty()) reply += ";";
  reply += record;
}

// Stops at the first character that is no digit: "12ab" gives 12, and a word without digits gives
// 0.
std::uint32_t Decimal(const std::string& word) { return static_cast<std::uint32_t>(std::strtoul(word.c_str(), nullptr, 10)); }

constexpr const char* kNoTracePoint = "Error: tracepoint with specified id is not registered";

}  // namespace

void List(std::string& reply, const std::vector<std::string>&, const std::string&) {
  const std::string defaultChannel = Manager().GetDefaultChannel();
  for (const std::string& name : Manager().GetChannels()) {
    std::unique_ptr<ChannelConfig> config;
    // A channel whose configuration cannot be read is skipped, so the list may be shorter than the
    // manager's.
    if (Manager().GetChannelConfig(name.c_str(), config) != LOGGING_RC_NOERROR) continue;
    AppendRecord(reply, FormatNameValue("name", name, true) +
                            FormatNameValue("type", FormatBackendType(config->GetType()), true) +
                            FormatNameValue("enabled", config->enabled ? 1 : 0, true) +
                            FormatNameValue("level", FormatLevel(config->level), true) +
                            FormatNameValue("default", name == defaultChannel ? 1 : 0, false));
  }
}

// Goes by the statistics and not by the channel list, so a name may appear without a channel
// behind it. The "exists" field tells the two apart.
void Stat(std::string& reply, const std::vector<std::string>&, const std::string&) {
  for (const auto& [name, count] : Manager().GetStatistics()) {
    // Zero is what the record shows if the call below sets no count.
    std::uint64_t usage = 0;
    Manager().GetUsageCount(name.c_str(), usage);
    AppendRecord(reply, FormatNameValue("name", name, true) + FormatNameValue("count", count, true) +
                            FormatNameValue("exists", Manager().ChannelExists(name.c_str(), false) ? 1 : 0, true) +
                            FormatNameValue("usageCount", usage, false));
  }
}

// Without "=" in the third word the verb reads a property, with it the verb sets one.
void Prop(std::string& reply, const std::vector<std::string>& words, const std::string& command) {
  reply = "ok";
  if (words.size() < 3) {
    reply = kInvalidParameters;
    return;
  }
  const std::string channel = ChannelWord(words[1]);
  const std::size_t equals = words[2].find('=');
  if (equals == std::string::npos) {
    std::string value;
    const std::int32_t code = Manager().GetProperty(channel.c_str(), words[2].c_str(), value);
    if (code != LOGGING_RC_NOERROR) {
      reply = "Error: unable to get property: " + FormatResultCode(code);
      return;
    }
    // The declared names decide the prefix of the reply: "props" for a declared property,
    // "props=1" for one that is not.
    const std::vector<std::string> declared = Manager().GetPropertyName(channel.c_str(), false);
    const bool isDeclared = std::find(declared.begin(), declared.end(), words[2]) != declared.end();
    reply = std::string("props") + (isDeclared ? "" : "=1") + FormatNameValue(words[2], value, false);
    return;
  }
  // The value may hold blanks: it is the rest of the whole command.
  const std::string name = words[2].substr(0, equals);
  // Cut at the first "=", so later ones belong to the value: "prop net title=a b=c" sets "title"
  // to "a b=c", although the third word is only "title=a".
  const std::string value = command.substr(command.find('=') + 1);
  const std::int32_t code = Manager().SetProp(channel.c_str(), name.c_str(), value.c_str());
  if (code != LOGGING_RC_NOERROR) reply = "Error: unable to set property: " + FormatResultCode(code);
}

// Three words switch one trace point, two show one, and a single word shows all of them.
void Trace(std::string& reply, const std::vector<std::string>& words, const std::string&) {
  if (words.size() > 3) {
    reply = kInvalidParameters;
    return;
  }
  if (words.size() == 3) {
    const std::uint32_t id = Decimal(words[1]);
    // Only a nonzero number switches the point on. "1" does; "on" has no digits, reads as 0 and
    // switches it off.
    const bool on = Decimal(words[2]) != 0;
    bool found = false;
    VisitTracePoints([&](TracePoint& point) {
      // True goes on to the next point; false after the match ends the visit, as there is nothing
      // more to change.
      if (point.id != id) return true;
      point.enabled = on;
      found = true;
      return false;
    });
    reply = found ? "ok" : kNoTracePoint;
    return;
  }
  // Must start empty, because an empty reply after the visit means that no point matched.
  reply.clear();
  const bool one = words.size() == 2;
  const std::uint32_t id = one ? Decimal(words[1]) : 0;
  VisitTracePoints([&](TracePoint& point) {
    // The id counts only when one was given; otherwise every point is shown.
    if (one && point.id != id) return true;
    AppendRecord(reply, FormatNameValue("name", point.id, true) + FormatNameValue("count", point.count, true) +
                            FormatNameValue("enabled", point.enabled ? 1 : 0, true) +
                            FormatNameValue("function", point.function, true) +
                            FormatNameValue("file", point.file, true) +
                            FormatNameValue("line", static_cast<std::uint64_t>(point.line), false));
    return true;
  });
  // Also the reply to a plain "trace" when there are no trace points at all.
  if (reply.empty()) reply = kNoTracePoint;
}

}  // namespace Logging::Commands
