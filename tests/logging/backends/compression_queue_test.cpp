/*
 * Checks the background queue that turns a log into gzip under its own name, by way of a temporary
 * file. Each test queues its files, waits for the queue to run empty and only then looks at the
 * folder. A file that cannot be compressed has to keep its content.
 */
#include "logging/backends/compression_queue.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "support/logging_test_support.h"

namespace {

using namespace LoggingTest;

std::string Gunzip(const std::string& path) {
  std::string text;
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) return "<not gzip>";
  char buffer[4096];
  // gzread returns 0 at the end and a negative number on error; both end the loop, so a damaged
  // file yields the text read up to there.
  int count;
  while ((count = gzread(file, buffer, sizeof(buffer))) > 0) text.append(buffer, static_cast<std::size_t>(count));
  gzclose(file);
  return text;
}

TEST(CompressionQueueTest, QueuedFilesKeepTheirNamesAndBecomeGzip) {
  TempFolder dir;
  const std::string first = dir.Path("a.log");
  const std::string second = dir.Path("b.log");
  const std::string big(100000, 'z');
  WriteFile(first, "first file\r\n");
  WriteFile(second, big);
  Logging::QueueCompression(first, first + ".tmp");
  Logging::QueueCompression(second, second + ".tmp");
  // Without the wait the checks would race with the compression.
  Logging::WaitForCompressionQueue();
  EXPECT_EQ("first file\r\n", Gunzip(first));
  EXPECT_EQ(big, Gunzip(second));
  EXPECT_FALSE(PathExists(first + ".tmp"));
  // gzread hands a file that is not gzip through unchanged, so equal text does not prove
  // compression. The smaller size does.
  EXPECT_LT(ReadFile(second).size(), big.size());
}

TEST(CompressionQueueTest, FileThatCannotBeCompressedStaysAsItIs) {
  TempFolder dir;
  const std::string source = dir.Path("keep.log");
  WriteFile(source, "kept");
  // The temporary file cannot be created in a folder that does not exist. The next call has the
  // opposite trouble, a missing source.
  Logging::QueueCompression(source, dir.Path("missing/keep.log.tmp"));
  Logging::QueueCompression(dir.Path("nosuch.log"), dir.Path("nosuch.log.tmp"));
  Logging::WaitForCompressionQueue();
  EXPECT_EQ("kept", ReadFile(source));
  EXPECT_FALSE(PathExists(dir.Path("nosuch.log.tmp")));
}

}  // namespace
