/*
 * Ties each verb to its handler. Run lets the handler fill the reply text and then sends it, so
 * the handlers need not know the sink. "enable" and "disable" share one handler, as do "link" and
 * "unlink"; these tell the verbs apart by the first word.
 */
#include "logging/commands/logging_commands.h"

#include "logging/manager/logging_manager.h"

namespace Logging {
namespace {

// The handler is a template argument, so each verb gets a plain function of its own with the sink
// added.
template <ReplyHandler Handler>
void Run(ReplySink* sink, std::string& reply, const std::vector<std::string>& words, const std::string& command) {
  Handler(reply, words, command);
  SendReply(sink, reply);
}

}  // namespace

// Built at the first call and kept until the program ends, so the reference may be held.
const std::vector<Verb>& GetLoggingCommands() {
  static const std::vector<Verb> verbs = {
      {"config", &Run<&Commands::Config>},     {"default", &Run<&Commands::Default>},
      {"delete", &Run<&Commands::Delete>},     {"disable", &Run<&Commands::Enable>},
      {"enable", &Run<&Commands::Enable>},     {"flags", &Run<&Commands::Flags>},
      {"level", &Run<&Commands::Level>},       {"link", &Run<&Commands::Link>},
      {"list", &Run<&Commands::List>},         {"prop", &Run<&Commands::Prop>},
      {"redirect", &Run<&Commands::Redirect>}, {"stat", &Run<&Commands::Stat>},
      {"trace", &Run<&Commands::Trace>},       {"tune", &Run<&Commands::Tune>},
      {"unlink", &Run<&Commands::Link>},
  };
  return verbs;
}

// Any other word comes back unchanged, whether or not such a channel exists.
std::string Commands::ChannelWord(const std::string& word) {
  return word == "<default>" ? GetLoggingManager()->GetDefaultChannel() : word;
}

}  // namespace Logging
