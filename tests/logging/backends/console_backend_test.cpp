/*
 * Checks what the console back end writes to standard output and standard error, byte for byte. A
 * standard stream is switched to a pseudo-terminal or a plain file while one record is written,
 * then put back and read. This shows the choice of stream by level, and that colours reach a
 * terminal but are removed from redirected output.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "logging/backends/simple_backends.h"
#include "support/logging_test_support.h"

namespace {

using namespace Logging;

// Points a standard stream (1 or 2) at a terminal, or at a plain file, for
// the object's life, and reads what was written to it.
class StreamRedirect {
 public:
  StreamRedirect(int fd, bool terminal) : fd_(fd) {
    // Text buffered earlier must go out to the old stream, or it would show up in the captured
    // output.
    std::fflush(stdout);
    std::fflush(stderr);
    saved_ = ::dup(fd);
    if (terminal) {
      // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test
      // process.
      reader_ = ::posix_openpt(O_RDWR | O_NOCTTY);
      ::grantpt(reader_);
      ::unlockpt(reader_);
      const int follower = ::open(::ptsname(reader_), O_RDWR | O_NOCTTY);
      // Raw mode switches off output processing, which would otherwise turn each \n into \r\n on
      // its way to the reader.
      struct termios raw;
      ::tcgetattr(follower, &raw);
      ::cfmakeraw(&raw);
      ::tcsetattr(follower, TCSANOW, &raw);
      ::dup2(follower, fd);
      ::close(follower);
    } else {
      path_ = file_.Path("out");
      const int out = ::open(path_.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
      ::dup2(out, fd);
      ::close(out);
    }
  }
  ~StreamRedirect() {
    // Does nothing if Take has already put the stream back.
    Restore();
    if (reader_ >= 0) ::close(reader_);
  }

  // Everything written so far; the stream is back to what it was after.
  std::string Take() {
    // Restoring first flushes what stdio still holds into the terminal or file; reading before
    // that could miss the end of the text.
    Restore();
    if (reader_ < 0) return LoggingTest::ReadFile(path_);
    std::string text;
    ::fcntl(reader_, F_SETFL, O_NONBLOCK);
    char buffer[4096];
    // The reader does not block, so read fails once the terminal has been emptied, and that ends
    // the loop.
    ssize_t count;
    while ((count = ::read(reader_, buffer, sizeof(buffer))) > 0) text.append(buffer, static_cast<std::size_t>(count));
    return text;
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    // The flush has to come before the descriptor is switched back, or the captured text would
    // land on the real stream.
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(saved_, fd_);
    ::close(saved_);
    // Marks the stream as restored, so a second call does not close a descriptor number that may
    // be in use again.
    saved_ = -1;
  }

  int fd_;
  int saved_ = -1;
  int reader_ = -1;
  LoggingTest::TempFolder file_;
  std::string path_;
};

std::string WriteToConsole(std::uint32_t flags, std::int32_t level, const std::string& text, int fd, bool terminal) {
  ConsoleBackend backend;
  ConsoleConfig config;
  config.flags = flags;
  EXPECT_EQ(0, backend.SetConfig("console", config));
  // Redirected after SetConfig, so the tests count on the back end looking at the kind of stream
  // when it writes.
  StreamRedirect redirect(fd, terminal);
  LogRecord record("console", level, text.data(), static_cast<std::uint32_t>(text.size()));
  backend.Write(record);
  return redirect.Take();
}

TEST(ConsoleBackendTest, WarningsAreHighlightedOnStandardErrorAndColoursRestored) {
  const std::string out = WriteToConsole(OF_HIGHLIGHT, WARNING, "warn", 2, true);
  // Bold yellow, with the line end inside the colour. Two resets follow, where the coloured
  // messages without highlight below end with one.
  EXPECT_EQ("\x1b[0;1;33mwarn\n\x1b[0m\x1b[0m", out);
}

TEST(ConsoleBackendTest, StreamChoice) {
  struct Case {
    std::uint32_t flags;
    std::int32_t level;
    int fd;
  };
  // Warnings and errors go to standard error unless OF_NOSTDERR sends them to standard output.
  const Case cases[] = {{0, INFORMATION, 1}, {0, WARNING, 2}, {0, ERROR_TRACE, 2}, {OF_NOSTDERR, ERROR_TRACE, 1}};
  for (const Case& c : cases) EXPECT_EQ("line\n", WriteToConsole(c.flags, c.level, "line", c.fd, false)) << c.level;
}

TEST(ConsoleBackendTest, ColourSequencesOfTheMessage) {
  struct Case {
    std::string text;
    bool terminal;
    std::string expected;
  };
  // On a terminal a sequence is rewritten in full: 1;31 becomes 0;1;31, and 44, which names only a
  // background, gets the foreground 37 as well. In a file sequences disappear, and so does the
  // malformed one, up to and including its x.
  const Case cases[] = {
      {"\x1b[1;31mred\x1b[0m text", true, "\x1b[0;1;31mred\x1b[0m text\n\x1b[0m"},
      {"\x1b[1;31mred\x1b[0m text", false, "red text\n"},
      {"a\x1b[12xb", false, "ab\n"},
      {"\x1b[44mblue", true, "\x1b[0;37;44mblue\n\x1b[0m"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, WriteToConsole(0, INFORMATION, c.text, 1, c.terminal)) << c.text;
}

TEST(ConsoleBackendTest, RedirectedOutputGetsNoHighlight) {
  EXPECT_EQ("W00000000: warn\r\n", WriteToConsole(OF_HIGHLIGHT | OF_SIGNATURE | OF_NATIVE_EOL, WARNING, "warn", 2, false));
}

}  // namespace
