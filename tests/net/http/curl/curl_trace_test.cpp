/*
 * Passes debug messages straight to curl's debug callback and reads what the "curl" channel wrote
 * to a recording tracer. A second test runs a real transfer at two log levels and checks that
 * trace lines appear only at the more detailed one. In both, the channel must be tuned before the
 * first message or handle.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/logging_test_support.h"
#include "net/http/curl/curl_handle.h"

namespace {

class CurlTraceTest : public LoggingTest::ManagerTest {
 protected:
  // The handle and the user pointer are null, so the callback has to work from the kind, the bytes
  // and the length alone.
  void Trace(curl_infotype kind, std::string text) {
    Http::Curl::DebugCallback(nullptr, kind, text.data(), text.size(), nullptr);
  }
  LoggingTest::RecordingTracer tracer_;
};

TEST_F(CurlTraceTest, LinesAreTrimmedMaskedAndBodiesOnlyCounted) {
  ASSERT_EQ(TuneCustom("curl", tracer_, Logging::DEBUG_TRACE), Logging::LOGGING_RC_NOERROR);
  // Nothing is left of a lone line end after trimming, so it gives no line: seven messages go in
  // and six lines come out.
  Trace(CURLINFO_TEXT, "\n");
  Trace(CURLINFO_HEADER_OUT, "Host: h\r\n");
  Trace(CURLINFO_HEADER_OUT, "Authorization: bearer secret\r\n");
  Trace(CURLINFO_HEADER_IN, "Set-Cookie: id=secret\r\n");
  Trace(CURLINFO_DATA_IN, "{\"token\":\"secret\"}");
  Trace(CURLINFO_SSL_DATA_OUT, "xxxx");
  Trace(CURLINFO_TEXT, "Connected to h:\t \r\n");
  const std::vector<std::string> expected = {
      "=> Send header: Host: h",       "=> Send header: Authorization: *****",
      "<= Recv header: Set-Cookie: *****", "<= Recv data: 18 bytes",
      "=> Send SSL data: 4 bytes",     "== Info: Connected to h",
  };
  const std::vector<std::string> texts = tracer_.Texts();
  ASSERT_EQ(texts.size(), expected.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_NE(texts[i].find(expected[i]), std::string::npos) << texts[i];
    EXPECT_EQ(texts[i].find("secret"), std::string::npos) << texts[i];
  }
}

TEST_F(CurlTraceTest, DebugFunctionOnlyWhenLevelOneIsLogged) {
  // The handle turns on curl's trace only when it would be written; with it
  // on, a transfer writes info lines.
  for (int level : {Logging::INFORMATION, Logging::DEBUG_TRACE}) {
    LoggingTest::RecordingTracer tracer;
    ASSERT_EQ(TuneCustom("curl", tracer, level), Logging::LOGGING_RC_NOERROR);
    {
      Http::Curl::Handle handle;
      // The outcome of the transfer is not checked, since an attempt to connect is enough to make
      // curl write info lines.
      curl_easy_setopt(handle.Get(), CURLOPT_URL, "http://127.0.0.1:1/");
      curl_easy_setopt(handle.Get(), CURLOPT_CONNECTTIMEOUT_MS, 200L);
      curl_easy_perform(handle.Get());
    }
    EXPECT_EQ(tracer.Texts().empty(), level != Logging::DEBUG_TRACE) << level;
    // The channel is removed while this round's tracer still exists, and the next round tunes it
    // anew.
    LoggingTest::Manager().RemoveChannel("curl");
  }
}

}  // namespace
