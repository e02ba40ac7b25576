/*
 * Opens a named pipe, writes one GET request and reads until the parser reports a complete reply.
 * The constructor opens the pipe and the destructor closes it, so an object that exists has an
 * open pipe. Get loops over ReadPipeChunk, which polls for bytes, and feeds each piece to a parser
 * made for that call. All pausing and timing goes through waits_.
 */
#include "agent/pipe/pipe_http_client.h"

#include <chrono>
#include <stdexcept>

#include "agent/errors/tlv_error.h"
#include "agent/pipe/pipe_http_reply_parser.h"
#include "core/threading/call_cancellation.h"
#include "platform/threading/clock.h"
#include "platform/system/last_error.h"

namespace Tlv {
namespace {

constexpr int kOpenAttempts = 5;
constexpr std::uint32_t kBusyPauseMs = 1000;
constexpr std::uint32_t kReadPollMs = 100;
constexpr std::int64_t kReadTimeout = 50000000;  // 5 s in 100 ns units
// How much of a reply that cannot be parsed its error text repeats.
constexpr std::size_t kMaxEchoedReply = 4096;

std::string Code(std::uint32_t error) { return std::to_string(error); }

}  // namespace

PipeHttpClient::Waits PipeHttpClient::DefaultWaits() {
  // Dividing nanoseconds by 100 gives the unit of kReadTimeout.
  return {[](std::uint32_t milliseconds) { Common::PauseUnlessCallCancelled(std::chrono::milliseconds(milliseconds)); },
          [] { return Platform::GetSystemTimeNs() / 100; }};
}

PipeHttpClient::PipeHttpClient(const std::string& pipePath, Waits waits) : waits_(std::move(waits)) {
  std::uint32_t error = 0;
  for (int attempt = 1; attempt <= kOpenAttempts; ++attempt) {
    pipe_ = Platform::OpenNamedPipe(pipePath);
    if (pipe_ != Platform::INVALID_PIPE_HANDLE) return;
    error = Platform::GetLastError();
    // Only a busy pipe is worth a pause, and none follows the last attempt, so there are at most
    // four. Other errors are retried at once.
    if (error == Platform::Win32::ERROR_PIPE_BUSY && attempt < kOpenAttempts) waits_.sleep(kBusyPauseMs);
  }
  const std::string text = "can't open pipe '" + pipePath + "', err code = " + Code(error);
  if (error == Platform::Win32::ERROR_FILE_NOT_FOUND) throw TlvErrorException(kConnectionError, text, "", "", 0);
  // The destructor does not run after a throw from here; pipe_ is still invalid, so there is
  // nothing to close.
  throw std::runtime_error(text);
}

PipeHttpClient::~PipeHttpClient() { Platform::CloseNamedPipe(pipe_); }

unsigned int PipeHttpClient::Get(const std::string& path) {
  const std::string request = "GET " + path + " HTTP/1.1\r\nHost: localhost\r\n\r\n";
  std::uint32_t written = 0;
  if (!Platform::WriteNamedPipe(pipe_, request.data(), static_cast<std::uint32_t>(request.size()), written)) {
    throw std::runtime_error("writing to pipe failed, err code = " + Code(Platform::GetLastError()));
  }
  std::string received;
  PipeHttpReply reply;
  PipeHttpReplyParser parser;
  for (;;) {
    const std::string chunk = ReadPipeChunk();
    // Kept only for the error text; the parser holds its own state between pieces.
    received += chunk;
    const auto result = parser.Parse(reply, chunk.data(), chunk.data() + chunk.size());
    if (result == PipeHttpReplyParser::kComplete) break;
    if (result == PipeHttpReplyParser::kError) {
      if (received.size() > kMaxEchoedReply) received.resize(kMaxEchoedReply);
      throw std::runtime_error("parsing error: " + received);
    }
  }
  // Reached only with a complete reply, so a failed Get leaves the previous body in place.
  body_.assign(reply.content.begin(), reply.content.end());
  return reply.statusCode;
}

std::string PipeHttpClient::ReadPipeChunk() {
  // The clock restarts for each piece, so the limit covers the silence between pieces and not the
  // whole reply.
  const std::int64_t start = waits_.now();
  for (;;) {
    std::uint32_t available = 0;
    // Peeking first means the read below asks only for bytes that are already there, so the
    // timeout and cancellation checks keep getting their turn.
    if (!Platform::PeekNamedPipe(pipe_, available)) {
      throw std::runtime_error("reading from pipe failed, err code = " + Code(Platform::GetLastError()));
    }
    if (available > 0) {
      std::string bytes(available, '\0');
      std::uint32_t read = 0;
      if (!Platform::ReadNamedPipe(pipe_, bytes.data(), available, read)) {
        throw std::runtime_error("reading from pipe failed, err code = " + Code(Platform::GetLastError()));
      }
      // The read may deliver fewer bytes than announced; the unused zero bytes must not reach the
      // parser.
      bytes.resize(read);
      return bytes;
    }
    // Both checks come after the peek, so bytes that have already arrived are returned even when
    // the time is up or the call is cancelled.
    if (waits_.now() - start >= kReadTimeout) throw std::runtime_error("failed to read response from pipe: timeout");
    if (Common::IsCallCancelled()) throw std::runtime_error("failed to read response from pipe: cancelled");
    waits_.sleep(kReadPollMs);
  }
}

}  // namespace Tlv
