/*
 * Checks how command lines are split, matched to a verb table and answered. RunEnvironmentCommands
 * takes a semicolon-separated list from the environment and hands one context text from command to
 * command; RunCommand handles a single line and replies through a sink. The Record handler notes
 * its calls in gRan, which the tests share and therefore clear first.
 */
#include "logging/manager/environment_commands.h"
#include "support/scoped_environment.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace {

using namespace Logging;

std::vector<std::string> gRan;

void Record(ReplySink*, std::string& context, const std::vector<std::string>& words, const std::string&) {
  // Grows by one mark per call, so the recorded texts show both the order and that the same
  // context was passed on.
  context += "+";
  gRan.push_back(words.front() + (words.size() > 1 ? " " + words[1] : "") + " " + context);
}

const std::vector<Verb> kVerbs = {{"level", &Record}, {"link", &Record}, {"unlink", &Record}};

struct CollectingSink : ReplySink {
  bool Send(const void* data, std::size_t length, std::uint32_t timeoutMs) override {
    EXPECT_EQ(3000u, timeoutMs);
    bytes.append(static_cast<const char*>(data), length);
    // The bytes are stored even when the answer is false, so with allowed = 1 the first piece
    // arrives and the sender is then told to stop.
    return --allowed > 0;
  }
  std::string bytes;
  int allowed = 100;
};

TEST(EnvironmentCommandsTest, CommandsRunInOrderWithOneContext) {
  gRan.clear();
  {
    TestSupport::ScopedEnvironment commands("LOGGING_POST_INIT_CMD", "level a;;LINK b;   ;unlink c");
    RunEnvironmentCommands(true, kVerbs);
  }
  // Empty and blank commands are skipped without touching the context, and LINK reaches the
  // handler as "link".
  EXPECT_EQ((std::vector<std::string>{"level a +", "link b ++", "unlink c +++"}), gRan);
  gRan.clear();
  RunEnvironmentCommands(false, kVerbs);
  EXPECT_TRUE(gRan.empty());
}

TEST(EnvironmentCommandsTest, UnknownVerbsAreAnsweredWithAFramedReply) {
  gRan.clear();
  CollectingSink sink;
  std::string context;
  // Verbs are compared as whole words, so "Level2" does not pass for "level".
  RunCommand(&sink, context, "Level2 x", kVerbs);
  const std::string text = "Error: unsupported command";
  std::string expected = "Log-mcsg";
  // The frame is a marker, a four-byte little-endian length and the text. The length counts the
  // closing zero: 26 + 1 = 27.
  expected += static_cast<char>(text.size() + 1);
  expected += std::string(3, '\0') + text + std::string(1, '\0');
  EXPECT_EQ(expected, sink.bytes);
  EXPECT_TRUE(gRan.empty());
  RunCommand(&sink, context, "LEVEL x", kVerbs);
  EXPECT_EQ(1u, gRan.size());
  // A failed send ends the reply.
  CollectingSink failing;
  failing.allowed = 1;
  SendReply(&failing, "text");
  EXPECT_EQ("Log-mcsg", failing.bytes);
}

}  // namespace
