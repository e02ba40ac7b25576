#pragma once

// The background gzip compression of rotated log files, one worker per
// process at a time: each queued file keeps its name and its content is
// replaced by its gzip form (written to `destination`, then renamed over the
// source).

#include <string>

namespace Logging {

void QueueCompression(const std::string& source, const std::string& destination);
// Waits until every queued pair has been handled and the worker has ended.
void WaitForCompressionQueue();

}  // namespace Logging
