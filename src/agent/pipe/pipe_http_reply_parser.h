#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "agent/pipe/pipe_http_reply.h"

// A byte-at-a-time HTTP/1.x reply parser (status line, header items, a body
// by Content-Length or chunked). It keeps its state between calls, so a reply
// that arrives in pieces is parsed once, piece by piece, in time linear in
// its size. Announced lengths and chunk sizes are checked against the reply
// limit and never reserved: the content grows only as bytes arrive.
namespace Tlv {

// The largest reply the parser accepts, everything included.
inline constexpr std::size_t kMaxPipeReplySize = 1024 * 1024;

class PipeHttpReplyParser {
 public:
  enum Result { kComplete = 0, kIncomplete = 1, kError = 2 };

  // Parses the next bytes of the reply into `reply` (the same record at every
  // call). kIncomplete asks for more bytes; kComplete and kError are final
  // and are answered again for any later call.
  Result Parse(PipeHttpReply& reply, const char* begin, const char* end);

 private:
  Result Consume(PipeHttpReply& reply, unsigned char byte);
  bool InterpretItem(const PipeHttpReply::Item& item);

  int state_ = 0;
  std::int64_t contentLength_ = 0;
  std::string chunkSizeText_;
  std::int64_t chunkSize_ = 0;
  bool chunked_ = false;
  std::size_t consumed_ = 0;
  Result final_ = kIncomplete;
};

}  // namespace Tlv
