/*
 * Pins down the library's error texts, its mapping from HTTP statuses to codes, its log lines and
 * the C error records made by NewError. Log tests install a sink through LogCapture, which puts
 * the default output back when it is destroyed. Record tests hold each record in a smart pointer
 * that releases it with tlv_error_free.
 */
#include "agent/errors/tlv_error.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "agent/errors/tlv_log.h"

namespace Tlv {
namespace {

// Lets unique_ptr release records through the library's own function instead of delete.
struct RecordFree {
  void operator()(tlv_error_t* error) const { tlv_error_free(error); }
};
using Record = std::unique_ptr<tlv_error_t, RecordFree>;

// Captures the library's log lines for the life of the object.
class LogCapture {
 public:
  // The sink keeps a pointer to this object, so the object must stay at its address until the
  // destructor removes the sink.
  explicit LogCapture(int threshold = kLogErr) {
    SetTlvLogForTesting([this](const std::string& line) { lines.push_back(line); }, threshold);
  }
  ~LogCapture() { SetTlvLogForTesting(nullptr, kLogErr); }
  std::vector<std::string> lines;
};

TEST(TlvErrorText, CodesHaveTheirFixedTexts) {
  // Codes without a text, such as 13, 16 or -1, give an empty string.
  const std::vector<std::pair<int, std::string>> cases = {
      {0, "No error"},
      {3, "Connection error"},
      {7, "Internal error has occured"},
      {8, "Methos is not implemented yet"},
      {12, "Operation was aborted by from client's side"},
      {13, ""},
      {14, ""},
      {15, "Internal server error has occured"},
      {16, ""},
      {-1, ""},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(GetErrorText(code), text) << code;
}

TEST(TlvErrorText, HttpStatusesMapToCodes) {
  // The values sit on both edges of each range: 199 gives 4 but 200 gives 0, and 499 gives 5 but
  // 500 gives 15. Anything below 200, even 0, is treated like a redirect.
  const std::vector<std::pair<long, int>> cases = {{0, 4},   {199, 4}, {200, 0}, {299, 0},  {300, 4},
                                                   {399, 4}, {400, 5}, {401, 5}, {499, 5},  {500, 15},
                                                   {599, 15}};
  for (const auto& [status, code] : cases) EXPECT_EQ(HttpStatusToCode(status), code) << status;
}

TEST(TlvErrorLog, ErrorLinesAreExact) {
  struct Case {
    TlvErrorException error;
    std::string line;
  };
  // The http part appears only in the case with a status; status 0 leaves it out. The exception's
  // own message is not logged in any case, only the fixed text of the code, and a code without a
  // text leaves two blanks.
  const std::vector<Case> cases = {
      {TlvErrorException(5, "body", "AGENT_CORE", "DEPENDENCY_ERROR", 401),
       "level=err; message=tlv error: Incorrect credentials (rc=5), http = {.httpCode = 401, .domain = AGENT_CORE, "
       ".code = DEPENDENCY_ERROR}"},
      {TlvErrorException(3, "not in the line", "", "", 0), "level=err; message=tlv error: Connection error (rc=3)"},
      {TlvErrorException(14, "", "", "", 0), "level=err; message=tlv error:  (rc=14)"},
  };
  for (const Case& c : cases) {
    // A new capture for each case starts with no lines.
    LogCapture capture;
    LogTlvError(c.error);
    EXPECT_EQ(capture.lines, std::vector<std::string>{c.line});
  }
}

TEST(TlvErrorLog, OnlyErrorLinesAreWrittenAtTheFixedThreshold) {
  LogCapture capture;
  TlvLog(kLogWarn, "w");
  TlvLog(kLogInf, "i");
  TlvLog(kLogDbg, "d");
  // A negative level is dropped too, although it lies outside the named levels.
  TlvLog(-1, "negative");
  TlvLog(kLogErr, "e");
  EXPECT_EQ(capture.lines, std::vector<std::string>{"level=err; message=e"});
}

TEST(TlvErrorLog, WritesToStandardOutputWithoutASink) {
  testing::internal::CaptureStdout();
  TlvLog(kLogErr, "to stdout");
  TlvLog(kLogInf, "not written");
  // Standard output gets a line break that a sink does not receive, and the threshold still holds
  // back the second line.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "level=err; message=to stdout\n");
}

TEST(TlvErrorRecord, NewErrorOfACodeHoldsItsText) {
  const Record record(NewError(8));
  EXPECT_EQ(record->rc, 8);
  EXPECT_EQ(record->httpCode, 0);
  EXPECT_STREQ(record->message, "Methos is not implemented yet");
  EXPECT_EQ(record->domain, nullptr);
  EXPECT_EQ(record->code, nullptr);
  // A missing text becomes an empty message, never null, whereas an absent domain or code is null.
  const Record empty(NewError(13));
  EXPECT_STREQ(empty->message, "");
}

TEST(TlvErrorRecord, ExceptionBecomesRecordWithNullForEmptyTexts) {
  const Record full(NewError(TlvErrorException(5, "m", "d", "c", 403)));
  EXPECT_EQ(full->rc, 5);
  EXPECT_EQ(full->httpCode, 403);
  EXPECT_STREQ(full->message, "m");
  EXPECT_STREQ(full->domain, "d");
  EXPECT_STREQ(full->code, "c");
  const Record bare(NewError(TlvErrorException(3, "m", "", "", 0)));
  EXPECT_EQ(bare->domain, nullptr);
  EXPECT_EQ(bare->code, nullptr);
  const Record text(NewError(7, "std failure"));
  EXPECT_STREQ(text->message, "std failure");
}

}  // namespace
}  // namespace Tlv
