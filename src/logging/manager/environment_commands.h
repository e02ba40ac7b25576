#pragma once

// Logging commands given in the environment (LOGGING_INIT_CMD and
// LOGGING_POST_INIT_CMD): the text is cut into commands at ';', each command
// into words at blanks; the first word, lower-cased, selects the verb. Replies
// are framed as "Log-mcsg", the length of the text plus one, the text and a
// zero byte.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Logging {

class ReplySink {
 public:
  virtual ~ReplySink() = default;
  // False when the data could not be sent within the time.
  virtual bool Send(const void* data, std::size_t length, std::uint32_t timeoutMs) = 0;
};

// A verb's handler: the sink (may be null), the context text shared by the
// commands of one run, the words and the whole command.
using CommandHandler = void (*)(ReplySink* sink, std::string& context, const std::vector<std::string>& words,
                                const std::string& command);
struct Verb {
  const char* word;
  CommandHandler handler;
};

// Runs one command; an unknown verb replies "Error: unsupported command".
void RunCommand(ReplySink* sink, std::string& context, const std::string& command, const std::vector<Verb>& verbs);
// Runs the commands of LOGGING_POST_INIT_CMD (post) or LOGGING_INIT_CMD,
// without a reply sink; an absent variable does nothing.
void RunEnvironmentCommands(bool post, const std::vector<Verb>& verbs);
// Nothing without a sink; stops at the first failed send.
void SendReply(ReplySink* sink, const std::string& text);

}  // namespace Logging
