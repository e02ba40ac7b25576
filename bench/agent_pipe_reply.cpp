// The pipe reply parser on replies that arrive in many small writes: the
// parser keeps its state between pieces, so the cost must grow linearly with
// the reply's size (see the reported complexity), not with size times pieces.
#include <benchmark/benchmark.h>

#include <string>

#include "agent/pipe/pipe_http_reply_parser.h"

namespace {

constexpr std::size_t kPiece = 16;

std::string LengthReply(std::size_t size) {
  return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(size) +
         "\r\n\r\n" + std::string(size, 'x');
}

std::string ChunkedReply(std::size_t size) {
  std::string reply = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  for (std::size_t done = 0; done < size; done += 100) reply += "64\r\n" + std::string(100, 'y') + "\r\n";
  return reply + "0\r\n\r\n";
}

void ParseInPieces(benchmark::State& state, const std::string& reply) {
  for (auto _ : state) {
    Tlv::PipeHttpReply parsed;
    Tlv::PipeHttpReplyParser parser;
    auto result = Tlv::PipeHttpReplyParser::kIncomplete;
    for (std::size_t at = 0; at < reply.size(); at += kPiece) {
      const std::size_t length = std::min(kPiece, reply.size() - at);
      result = parser.Parse(parsed, reply.data() + at, reply.data() + at + length);
    }
    if (result != Tlv::PipeHttpReplyParser::kComplete) state.SkipWithError("reply not complete");
    benchmark::DoNotOptimize(parsed.content.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply.size()));
  state.SetComplexityN(static_cast<std::int64_t>(reply.size()));
}

void BM_PipeReplyLengthInSmallWrites(benchmark::State& state) {
  ParseInPieces(state, LengthReply(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(BM_PipeReplyLengthInSmallWrites)->RangeMultiplier(4)->Range(1 << 10, 1 << 19)->Complexity(benchmark::oN);

void BM_PipeReplyChunkedInSmallWrites(benchmark::State& state) {
  ParseInPieces(state, ChunkedReply(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(BM_PipeReplyChunkedInSmallWrites)->RangeMultiplier(4)->Range(1 << 10, 1 << 19)->Complexity(benchmark::oN);

}  // namespace
