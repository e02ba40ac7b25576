#pragma once

// The verbs of the logging commands, in the order the dispatcher searches
// them. Each handler leaves its reply in the reply text it is given ("list"
// and "stat" append to it, the others replace it) and sends it.

#include <string>
#include <vector>

#include "logging/manager/environment_commands.h"

namespace Logging {

const std::vector<Verb>& GetLoggingCommands();

// The reply-text handlers behind the verbs.
using ReplyHandler = void (*)(std::string& reply, const std::vector<std::string>& words, const std::string& command);
namespace Commands {
void Config(std::string& reply, const std::vector<std::string>& words, const std::string& command);
void Default(std::string& reply, const std::vector<std::string>& words, const std::string& command);
void Delete(std::string& reply, const std::vector<std::string>& words, const std::string& command);
// "disable" and "enable".
void Enable(std::string& reply, const std::vector<std::string>& words, const std::string& command);
void Flags(std::string& reply, const std::vector<std::string>& words, const std::string& command);
void Level(std::string& reply, const std::vector<std::string>& words, const std::string& command);
// "link" and "unlink".
void Link(std::string& reply, const std::vector<std::string>& words, const std::string& command);
void List(std::string& reply, const std::vector<std::string>& words, const std::string& command);
void Prop(std::string& reply, const std::vector<std::string>& words, const std::string& command);
void Redirect(std::string& reply, const std::vector<std::string>& words, const std::string& command);
void Stat(std::string& reply, const std::vector<std::string>& words, const std::string& command);
void Trace(std::string& reply, const std::vector<std::string>& words, const std::string& command);
void Tune(std::string& reply, const std::vector<std::string>& words, const std::string& command);

// Shared by the handlers.
inline constexpr const char* kInvalidParameters = "Error: invalid parameters";
// "<default>" stands for the current default channel.
std::string ChannelWord(const std::string& word);
}  // namespace Commands

}  // namespace Logging
