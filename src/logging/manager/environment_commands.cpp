/*
 * Cuts command texts from the environment into words and runs them, in the order written, through
 * a verb table supplied by the caller. The commands of one run share a context text, so an earlier
 * handler can leave something for later ones. Environment runs pass a null sink, which makes
 * SendReply drop the replies.
 */
#include "logging/manager/environment_commands.h"

#include <cstdlib>
#include <cstring>

#include "logging/config/names.h"
#include "platform/system/ascii_text.h"

namespace Logging {
namespace {

constexpr std::uint32_t kReplyTimeoutMs = 3000;

}  // namespace

void SendReply(ReplySink* sink, const std::string& text) {
  if (sink == nullptr) return;
  const std::uint32_t length = static_cast<std::uint32_t>(text.size() + 1);
  // Lowest byte first, whatever the host's byte order: "OK" has length 3 with its zero byte and is
  // sent as 3, 0, 0, 0.
  const unsigned char size[4] = {static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8),
                                 static_cast<unsigned char>(length >> 16), static_cast<unsigned char>(length >> 24)};
  if (!sink->Send("Log-mcsg", 8, kReplyTimeoutMs)) return;
  if (!sink->Send(size, sizeof(size), kReplyTimeoutMs)) return;
  sink->Send(text.c_str(), length, kReplyTimeoutMs);
}

void RunCommand(ReplySink* sink, std::string& context, const std::string& command, const std::vector<Verb>& verbs) {
  std::vector<std::string> words = SplitText(command, ' ');
  // A command of blanks only has no verb to run.
  if (words.empty()) return;
  // Just the verb loses its case; the other words and the whole command reach the handler as
  // typed. A table word has to be lower case to be found.
  words.front() = Platform::LowerAscii(words.front());
  for (const Verb& entry : verbs) {
    if (words.front() == entry.word) {
      entry.handler(sink, context, words, command);
      return;
    }
  }
  SendReply(sink, "Error: unsupported command");
}

void RunEnvironmentCommands(bool post, const std::vector<Verb>& verbs) {
  const char* text = std::getenv(post ? "LOGGING_POST_INIT_CMD" : "LOGGING_INIT_CMD");
  if (text == nullptr) return;
  std::string context;
  for (const std::string& command : SplitText(text, ';')) RunCommand(nullptr, context, command, verbs);
}

}  // namespace Logging
