// The "tune" verb: a new back end for a channel from a type word and a
// key=value list of settings.

#include <map>
#include <memory>

#include "logging/commands/logging_commands.h"
#include "logging/config/config_classes.h"
#include "logging/config/names.h"
#include "logging/manager/logging_manager.h"
#include "platform/system/ascii_text.h"

namespace Logging::Commands {
namespace {

using Settings = std::map<std::string, std::string>;

// The fallback is signed so that -1 can stand for the largest value: it becomes 0xFFFFFFFF.
std::uint32_t Number(const Settings& settings, const char* key, std::int32_t fallback) {
  return static_cast<std::uint32_t>(ToInt(GetListNumber(settings, key, fallback)));
}

// False when a required key is missing.
bool Required(const Settings& settings, const char* key, std::string& value) {
  const auto it = settings.find(key);
  if (it == settings.end()) return false;
  value = it->second;
  return true;
}

// The configuration of the type word; `fileMissing` when a required key is
// missing, null as well for a type without a configuration.
std::unique_ptr<ChannelConfig> Build(const std::string& type, const Settings& settings, bool& fileMissing) {
  // Stays false for types without a required key, so that the caller can tell a missing key from
  // an unknown type. Both give null.
  fileMissing = false;
  if (type == "null") return std::make_unique<NullConfig>();
  if (type == "debugger") return std::make_unique<DebuggerConfig>();
  if (type == "console") return std::make_unique<ConsoleConfig>();
  if (type == "file") {
    auto config = std::make_unique<FileConfig>();
    // The other settings are still read when the key is missing, but the configuration is then
    // dropped. An empty value counts as present, since only the key is looked for.
    fileMissing = !Required(settings, "file", config->file);
    config->append = ParseBool(GetListValue(settings, "append", "1"));
    config->maxSize = Number(settings, "maxSize", 0x100000);
    return fileMissing ? nullptr : std::move(config);
  }
  if (type == "sharedfile") {
    auto config = std::make_unique<SharedFileConfig>();
    fileMissing = !Required(settings, "file", config->file);
    // 0x2000000 is 33554432. The shared-file back end rotates its log once the file is larger than
    // this.
    config->maxSize = Number(settings, "maxSize", 0x2000000);
    config->timeout = Number(settings, "timeout", 3000);
    return fileMissing ? nullptr : std::move(config);
  }
  if (type == "filefolder") {
    auto config = std::make_unique<FileFolderConfig>();
    // Here the required key is "folder", but it uses the same flag, so its absence is also
    // answered as an invalid file name.
    fileMissing = !Required(settings, "folder", config->folder);
    config->prefix = GetListValue(settings, "prefix", "");
    config->extension = GetListValue(settings, "extension", "");
    // By way of Number, -1 becomes 0xFFFFFFFF here and for maxSize below.
    config->maxFiles = Number(settings, "maxFiles", -1);
    config->maxAge = Number(settings, "maxAge", 168);
    config->maxSize = Number(settings, "maxSize", -1);
    return fileMissing ? nullptr : std::move(config);
  }
  // No key is required: each setting has a fallback, so this type works without a list.
  if (type == "logscope") {
    auto config = std::make_unique<LogScopeConfig>();
    config->prefix = GetListValue(settings, "prefix", "");
    config->maxSize = Number(settings, "maxSize", 0x100000);
    config->maxFiles = Number(settings, "maxFiles", 10);
    config->compress = static_cast<std::uint32_t>(ParseBoolOrOld(GetListValue(settings, "compress", "1")));
    return config;
  }
  // Custom and gate configurations end here too, as no type word builds them.
  return nullptr;
}

}  // namespace

// Starts from a new configuration, unlike "flags" or "level", which change the present one.
// Settings that are not named therefore take their defaults and not the channel's earlier values.
void Tune(std::string& reply, const std::vector<std::string>& words, const std::string&) {
  reply = "ok";
  if (words.size() < 3) {
    reply = kInvalidParameters;
    return;
  }
  const std::string channel = ChannelWord(words[1]);
  // The whole list must be the fourth word; later words are ignored. Without it each setting falls
  // back, and types that need a file or folder are refused.
  const Settings settings = words.size() > 3 ? ParseKeyValueList(words[3]) : Settings();
  bool fileMissing = false;
  // The type word may be in any case: "File" and "file" build the same configuration.
  const std::unique_ptr<ChannelConfig> config = Build(Platform::LowerAscii(words[2]), settings, fileMissing);
  // Must come before the call below, which would report the null configuration as an invalid
  // parameter.
  if (fileMissing) {
    reply = "Error: invalid file name";
    return;
  }
  // A null configuration means an unknown type here. It gets the error code directly, without a
  // call to the manager, so the channel stays as it was.
  const std::int32_t code =
      config ? GetLoggingManager()->TuneChannel(channel.c_str(), *config) : LOGGING_RC_INVALID_PARAM;
  if (code != LOGGING_RC_NOERROR) reply = "Error: unable to tune channel: " + FormatResultCode(code);
}

}  // namespace Logging::Commands
