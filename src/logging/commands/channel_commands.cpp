// The verbs that show or change one channel.

#include <algorithm>

#include "logging/commands/logging_commands.h"
#include "logging/config/names.h"
#include "logging/manager/logging_manager.h"

namespace Logging::Commands {
namespace {

// The manager must exist before a handler runs, as the pointer is used unchecked.
LoggingManager& Manager() { return *GetLoggingManager(); }

// `what` must bring its own ": ", since nothing is put between it and the code.
std::string Failure(const char* what, std::int32_t code) { return std::string(what) + FormatResultCode(code); }

// The channel's configuration, or the retrieve error in the reply.
std::unique_ptr<ChannelConfig> Retrieve(const std::string& channel, std::string& reply) {
  std::unique_ptr<ChannelConfig> config;
  // The callers take null as the sign to stop, with the reply already complete.
  const std::int32_t code = Manager().GetChannelConfig(channel.c_str(), config);
  if (code != LOGGING_RC_NOERROR) {
    reply = Failure("Error: unable to retrieve channel config: ", code);
    return nullptr;
  }
  return config;
}

// The configuration of the channel the second word names (its name goes to
// `channel`); null, with the reply set, when the words are too few or the
// configuration cannot be read. The reply starts as "ok".
std::unique_ptr<ChannelConfig> RetrieveNamed(const std::vector<std::string>& words, std::string& reply,
                                             std::string& channel) {
  reply = "ok";
  if (words.size() < 2) {
    reply = kInvalidParameters;
    return nullptr;
  }
  // Resolved once here, so that the handler's later calls use the same channel even if the default
  // changes in between.
  channel = ChannelWord(words[1]);
  return Retrieve(channel, reply);
}

// Leaves the reply alone on success, so the "ok" set by RetrieveNamed stands.
void Reconfigure(const std::string& channel, const ChannelConfig& config, std::string& reply) {
  const std::int32_t code = Manager().TuneChannel(channel.c_str(), config);
  if (code != LOGGING_RC_NOERROR) reply = Failure("Error: unable to reconfigure channel: ", code);
}

// The separator depends on the text so far, not on the position: "", "a" gives "a", while "a", "",
// "b" joined by "," gives "a,,b".
std::string Join(const std::vector<std::string>& pieces, const char* separator) {
  std::string text;
  for (const std::string& piece : pieces) {
    if (!text.empty()) text += separator;
    text += piece;
  }
  return text;
}

}  // namespace

// Builds the reply from three sources: the stored configuration, the manager's redirection and
// links, and the properties. A failed retrieval returns early with the error that RetrieveNamed
// left.
void Config(std::string& reply, const std::vector<std::string>& words, const std::string&) {
  std::string channel;
  const std::unique_ptr<ChannelConfig> config = RetrieveNamed(words, reply, channel);
  if (!config) return;
  const std::string redirect = Manager().GetRedirect(channel.c_str());
  const std::vector<std::string> links = Manager().GetLinks(channel.c_str());
  // The name is the word as typed, so "<default>" comes back as such, while every lookup uses the
  // resolved channel.
  std::vector<std::string> pieces = {
      FormatNameValue("name", words[1], false),
      FormatNameValue("type", FormatBackendType(config->GetType()), false),
      FormatNameValue("enabled", config->enabled ? "yes" : "no", false),
      FormatNameValue("level", FormatLevel(config->level), false),
      FormatNameValue("flags", FormatFlags(config->flags), false),
      FormatNameValue("msgprefix", config->msgprefix, false),
      FormatNameValue("redirect", redirect.empty() ? "<not redirected>" : redirect, false),
      FormatNameValue("links", links.empty() ? "<no links>" : Join(links, " "), false),
  };
  std::string value;
  for (const std::string& name : Manager().GetPropertyName(channel.c_str(), false)) {
    // A property that cannot be read is left out and does not spoil the rest of the reply.
    if (Manager().GetProperty(channel.c_str(), name.c_str(), value) == LOGGING_RC_NOERROR) {
      pieces.push_back(FormatNameValue(name, value, false));
    }
  }
  // Collected apart because the "props" marker must stand before the first of them, and is written
  // only when at least one could be read.
  std::vector<std::string> freeForm;
  for (const std::string& name : Manager().GetPropertyName(channel.c_str(), true)) {
    if (Manager().GetProperty(channel.c_str(), name.c_str(), value) == LOGGING_RC_NOERROR) {
      freeForm.push_back(FormatNameValue(name, value, false));
    }
  }
  if (!freeForm.empty()) {
    pieces.push_back(FormatNameValue("props", 1, false));
    pieces.insert(pieces.end(), freeForm.begin(), freeForm.end());
  }
  // Replaces the "ok": commas between the pieces and one semicolon at the end.
  reply = Join(pieces, ",") + ";";
}

// One word asks for the default channel, two set it, and any other count is refused. The new name
// is passed on as typed, without ChannelWord.
void Default(std::string& reply, const std::vector<std::string>& words, const std::string&) {
  reply = "ok";
  if (words.size() == 1) {
    reply = FormatNameValue("name", Manager().GetDefaultChannel(), false);
  } else if (words.size() == 2) {
    const std::int32_t code = Manager().SetDefaultChannel(words[1].c_str());
    if (code != LOGGING_RC_NOERROR) reply = Failure("Error: unable to set default channel: ", code);
  } else {
    reply = kInvalidParameters;
  }
}

// Words after the channel name are ignored.
void Delete(std::string& reply, const std::vector<std::string>& words, const std::string&) {
  reply = "ok";
  if (words.size() < 2) {
    reply = kInvalidParameters;
    return;
  }
  const std::int32_t code = Manager().RemoveChannel(ChannelWord(words[1]).c_str());
  if (code != LOGGING_RC_NOERROR) reply = Failure("Error: unable to delete channel: ", code);
}

// Reads the whole configuration, changes one field and hands all of it back, because TuneChannel
// takes a complete configuration. Flags and Level work the same way.
void Enable(std::string& reply, const std::vector<std::string>& words, const std::string&) {
  std::string channel;
  const std::unique_ptr<ChannelConfig> config = RetrieveNamed(words, reply, channel);
  if (!config) return;
  // Serves both verbs: any first word but "enable" disables. RetrieveNamed has already made sure
  // that there are at least two words.
  config->enabled = words[0] == "enable";
  Reconfigure(channel, *config, reply);
}

void Flags(std::string& reply, const std::vector<std::string>& words, const std::string&) {
  std::string channel;
  const std::unique_ptr<ChannelConfig> config = RetrieveNamed(words, reply, channel);
  if (!config) return;
  // With only the channel given, the verb is a query and nothing is reconfigured.
  if (words.size() == 2) {
    reply = FormatNameValue("flags", FormatFlags(config->flags), false);
    return;
  }
  // Starts from zero and not from the present flags, so the words given replace the old set
  // instead of adding to it.
  std::uint32_t mask = 0;
  for (std::size_t i = 2; i < words.size(); ++i) {
    // One unknown word rejects the whole command. The channel keeps its flags, because the mask is
    // stored only after the loop.
    if (!ParseFlagName(words[i], mask)) {
      reply = "Error: invalid flag: " + words[i];
      return;
    }
  }
  config->flags = mask;
  Reconfigure(channel, *config, reply);
}

void Level(std::string& reply, const std::vector<std::string>& words, const std::string&) {
  std::string channel;
  const std::unique_ptr<ChannelConfig> config = RetrieveNamed(words, reply, channel);
  if (!config) return;
  if (words.size() == 2) {
    // The bare level, without the name that the "flags" query puts before its value.
    reply = FormatLevel(config->level);
    return;
  }
  std::int32_t level = 0;
  // Only the third word is read. An unknown level returns before the configuration is touched.
  if (!ParseLevelName(words[2], level)) {
    reply = "Error: invalid level identifier";
    return;
  }
  config->level = level;
  Reconfigure(channel, *config, reply);
}

// Serves both verbs: any first word but "link" unlinks. Either channel may be given as
// "<default>", and words after the third are ignored.
void Link(std::string& reply, const std::vector<std::string>& words, const std::string&) {
  reply = "ok";
  if (words.size() < 3) {
    reply = kInvalidParameters;
    return;
  }
  const std::string channel = ChannelWord(words[1]);
  const std::string target = ChannelWord(words[2]);
  if (words[0] == "link") {
    const std::int32_t code = Manager().LinkChannel(channel.c_str(), target.c_str());
    if (code != LOGGING_RC_NOERROR) reply = Failure("Error: unable to link channels: ", code);
  } else {
    const std::int32_t code = Manager().UnlinkChannel(channel.c_str(), target.c_str());
    if (code != LOGGING_RC_NOERROR) reply = Failure("Error: unable to unlink channels: ", code);
  }
}

// Only the channel being redirected goes through ChannelWord. The target has special words of its
// own, translated below.
void Redirect(std::string& reply, const std::vector<std::string>& words, const std::string&) {
  reply = "ok";
  if (words.size() < 3) {
    reply = kInvalidParameters;
    return;
  }
  const std::string channel = ChannelWord(words[1]);
  const std::string& target = words[2];
  // "<default>": the empty name, which the manager reads as the default
  // channel; "<self>": no redirection.
  const char* to = target == "<self>" ? SelfChannel() : target == "<default>" ? "" : target.c_str();
  const std::int32_t code = Manager().RedirectChannel(channel.c_str(), to);
  if (code != LOGGING_RC_NOERROR) reply = Failure("Error: unable to set redirection: ", code);
}

}  // namespace Logging::Commands
