// Parses outside bytes as the agent-core service's reply on its pipe, whole
// and in pieces whose size the first byte chooses: both must agree.

#include "agent/pipe/pipe_http_reply_parser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0] % 32;
  const char* begin = reinterpret_cast<const char*>(data + 1);
  const char* end = reinterpret_cast<const char*>(data + size);
  Tlv::PipeHttpReply whole;
  const auto wholeResult = Tlv::PipeHttpReplyParser().Parse(whole, begin, end);
  Tlv::PipeHttpReply pieces;
  Tlv::PipeHttpReplyParser parser;
  auto piecesResult = Tlv::PipeHttpReplyParser::kIncomplete;
  for (const char* at = begin; at < end; at += piece) {
    const char* stop = end - at < static_cast<std::ptrdiff_t>(piece) ? end : at + piece;
    piecesResult = parser.Parse(pieces, at, stop);
  }
  if (begin == end) piecesResult = parser.Parse(pieces, begin, end);
  if (wholeResult != piecesResult || whole.content != pieces.content || whole.items.size() != pieces.items.size() ||
      whole.statusCode != pieces.statusCode) {
    std::abort();
  }
  return 0;
}
