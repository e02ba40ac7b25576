/*
 * Appends request bodies to the file named by the environment, one line each, and does nothing
 * when none is named. Line ends and backslashes are escaped first, so a body never breaks its
 * line.
 */
#include "vsphere/request_log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

namespace VsphereTest {

std::string RequestLogFile() {
  const char* file = std::getenv("ORVA_VSPHERE_REQUEST_LOG");
  return file != nullptr ? file : "";
}

std::string RunningTestName() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  return test != nullptr ? std::string(test->test_suite_name()) + "." + test->name() : "";
}

void RecordRequestBody(const std::string& body) {
  const std::string file = RequestLogFile();
  if (file.empty()) return;
  std::string line = RunningTestName() + "\t";
  for (char c : body) {
    if (c == '\n') {
      line += "\\n";
    } else if (c == '\r') {
      line += "\\r";
    } else if (c == '\\') {
      // Escaped as well, so that a backslash and an n in the body cannot be mistaken for a line
      // end.
      line += "\\\\";
    } else {
      line += c;
    }
  }
  line += '\n';
  // One write of the whole line with O_APPEND: lines of concurrent writers do not mix.
  const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  // A file that cannot be opened costs the record, not the test.
  if (descriptor < 0) return;
  [[maybe_unused]] const ssize_t written = ::write(descriptor, line.data(), line.size());
  ::close(descriptor);
}

}  // namespace VsphereTest
