/*
 * Sends requests through transports and the curl easy wrapper, mostly to one nginx peer shared by
 * the suite, and checks results, errors, callbacks, log lines and stored files. SetUpTestSuite
 * starts the peer and writes its files; SetUp then gives each test fresh options that trust the
 * test CA, and MakeTransport builds on those. A request without a completion callback returns its
 * result or throws Common::Error. With a callback, the call returns status 100 and the outcome
 * goes to the callback.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "support/logging_test_support.h"
#include "net/http/curl/curl_easy.h"
#include "net/http/curl/global_options.h"
#include "net/http/http_errors.h"
#include "net/http/transport_factory.h"
#include "support/peer_fixture.h"

namespace {

using NetTest::NginxPeer;

std::string Text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

class TransportTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    nginx_ = new NginxPeer;
    // The suite set-up runs once, before the first test, so a problem is kept in a static member
    // for SetUp to hand to each test. After a problem nginx_ is null, and the test bodies use it
    // without a check of their own.
    if ((problem_ = nginx_->Start())) {
      delete nginx_;
      nginx_ = nullptr;
      return;
    }
    std::string body(1000, '\0');
    // The letters repeat every 26 bytes: offset 0 is a, offset 25 is z and offset 26 is a again.
    // RangedGetThroughCurlEasy builds the same 1000 bytes to compare with, so the two must change
    // together.
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + i % 26);
    NetTest::WriteFile(nginx_->WwwFile("data.bin"), body);
    NetTest::WriteFile(nginx_->WwwFile("noranges/data.bin"), body);
  }
  static void TearDownTestSuite() {
    // The pointer is null if the peer did not start, and deleting null does nothing.
    delete nginx_;
    nginx_ = nullptr;
  }
  void SetUp() override {
    ORVA_REQUIRE_PEER(problem_);
    options_ = std::make_shared<Http::Curl::GlobalOptions>();
    options_->SetCaBundlePath(NetTest::TestCa::Get().CaPem());
  }

  std::unique_ptr<Http::Transport> MakeTransport(const std::string& address, Http::TokenCredentials token = {}) {
    Http::Curl::TransportFactory factory(options_);
    return factory.CreateTransport(Http::Endpoint{address, 0, false}, token);
  }

  static NginxPeer* nginx_;
  static inline NetTest::PeerProblem problem_;
  std::shared_ptr<Http::Curl::GlobalOptions> options_;
};

NginxPeer* TransportTest::nginx_ = nullptr;

// One answer on 127.0.0.1: the response given, whatever the request; then the
// connection closes.
class OneAnswerServer {
 public:
  explicit OneAnswerServer(std::string response) : response_(std::move(response)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port in address is still 0 here, so bind lets the system pick a free one and getsockname
    // reads it back. If a step fails, no thread is started and port_ stays 0, which Listening
    // reports.
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 1) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return;
    }
    port_ = ntohs(address.sin_port);
    // The thread starts last, when response_, listener_ and port_ are set. A client may connect
    // even before accept runs, since the listening socket queues the connection.
    thread_ = std::thread([this] { Answer(); });
  }
  ~OneAnswerServer() {
    ::shutdown(listener_, SHUT_RDWR);
    // There is a thread to join only if the constructor got as far as starting it. The listener is
    // closed after the join, because Answer may still be using the descriptor.
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) ::close(listener_);
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  bool Listening() const { return port_ != 0; }

 private:
  void Answer() {
    const int connection = ::accept(listener_, nullptr, nullptr);
    if (connection < 0) return;
    std::string request;
    char buffer[4096];
    // Reads up to the blank line that ends the headers, and stops earlier at 65536 bytes, at a
    // closed connection or on an error. The search runs over the whole text so far, so an end
    // split between two pieces is found as well. The request itself is not looked at.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
      const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      request.append(buffer, static_cast<std::size_t>(got));
    }
    ::send(connection, response_.data(), response_.size(), MSG_NOSIGNAL);
    ::close(connection);
  }

  std::string response_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::thread thread_;
};

// The server announces 1073741000 bytes, 824 short of 1 GiB, but sends the five bytes of "hello"
// and closes.
TEST(TransportBody, AnnouncedLengthReservesNothing) {
  // Just under the body limit, so an up-front reservation would be attempted.
  OneAnswerServer server("HTTP/1.1 200 OK\r\nContent-Length: 1073741000\r\n\r\nhello");
  ASSERT_TRUE(server.Listening());
  Http::Curl::TransportFactory factory(std::make_shared<Http::Curl::GlobalOptions>());
  const auto transport = factory.CreateTransport(Http::Endpoint{server.Url(), 0, false}, Http::TokenCredentials{});
  Http::Request request;
  request.path = "/big";
  bool called = false;
  request.completion = [&](const Common::Error& error, const Http::TransportResult& result) {
    called = true;
    // The peer closed early: the transfer fails, with what came kept.
    const Common::ErrorNode* node = error.GetNode();
    // A failed ASSERT leaves only the callback, not the test, and does so before the null node
    // would be used.
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->type->GetNumberParam(node, "curlResult"), static_cast<std::uint64_t>(CURLE_PARTIAL_FILE));
    EXPECT_EQ(Text(result.body), "hello");
    // The size would be 5 either way; only the capacity shows whether room for the announced
    // length was reserved. The bound is 1 MiB.
    EXPECT_LT(result.body.capacity(), std::size_t{1} << 20);
  };
  transport->Get(request);
  // The checks above sit inside the callback, so without this one the test would pass if it were
  // never called.
  EXPECT_TRUE(called);
}

TEST_F(TransportTest, EveryMethodReachesTheServer) {
  struct Case {
    const char* name;
    Http::TransportResult (*call)(Http::Transport&, const Http::Request&);
    std::vector<std::uint8_t> body;
    std::string expected;  // start of the echo, empty for HEAD
  };
  // The echo shows what the server saw of these three bytes. GET and OPTIONS do not send them, so
  // their length is blank, while POST, PUT, PATCH and DELETE announce 3. Without a body, POST
  // still announces 0 and DELETE announces nothing.
  const std::vector<std::uint8_t> payload = {'{', '}', '\n'};
  const std::vector<Case> cases = {
      {"HEAD", [](Http::Transport& t, const Http::Request& r) { return t.Head(r); }, {}, ""},
      {"GET", [](Http::Transport& t, const Http::Request& r) { return t.Get(r); }, payload, "method=GET length= "},
      {"POST", [](Http::Transport& t, const Http::Request& r) { return t.Post(r); }, payload, "method=POST length=3 "},
      {"POST empty", [](Http::Transport& t, const Http::Request& r) { return t.Post(r); }, {}, "method=POST length=0 "},
      {"PUT", [](Http::Transport& t, const Http::Request& r) { return t.Put(r); }, payload, "method=PUT length=3 "},
      {"DELETE empty", [](Http::Transport& t, const Http::Request& r) { return t.Delete(r); }, {}, "method=DELETE length= "},
      {"DELETE body", [](Http::Transport& t, const Http::Request& r) { return t.Delete(r); }, payload, "method=DELETE length=3 "},
      {"PATCH", [](Http::Transport& t, const Http::Request& r) { return t.Patch(r); }, payload, "method=PATCH length=3 "},
      {"OPTIONS", [](Http::Transport& t, const Http::Request& r) { return t.Options(r); }, payload, "method=OPTIONS length= "},
  };
  // One transport serves all the cases in turn, so a setting left over from one method, such as
  // the missing body of HEAD, would show in the next.
  auto transport = MakeTransport(nginx_->HttpsUrl());
  for (const Case& c : cases) {
    Http::Request request;
    request.path = "/echo";
    request.body = c.body;
    const Http::TransportResult result = c.call(*transport, request);
    EXPECT_EQ(result.status, 200) << c.name;
    EXPECT_EQ(result.statusLine, "HTTP/1.1 200 OK\r\n") << c.name;
    EXPECT_EQ(Text(result.body).substr(0, c.expected.size()), c.expected) << c.name;
  }
}

TEST_F(TransportTest, MultipartPostSendsOneFilePart) {
  Http::MultipartFile file{"", "", "report.txt", "text/plain", {'h', 'i'}};
  Http::Request request;
  request.path = "echo";
  // Here the slash ends the address and the path has none; other tests have it the other way
  // round. Both forms must reach the same location.
  const Http::TransportResult result = MakeTransport(nginx_->HttpsUrl() + "/")->PostMultipart(request, file);
  EXPECT_EQ(result.status, 200);
  EXPECT_NE(Text(result.body).find("method=POST"), std::string::npos);
  EXPECT_NE(Text(result.body).find("type=multipart/form-data"), std::string::npos);
}

TEST_F(TransportTest, ResultCarriesEscapedQueryHeadersCookiesAndTiming) {
  Http::Request request;
  // Neither the address nor the path brings a slash, so the transport has to put one between them.
  request.path = "echo";
  request.query = {{"a", "1 2"}, {"b", "&"}};
  const Http::TransportResult result =
      MakeTransport(nginx_->HttpsUrl(), {"bearer", "tok"})->Get(request);
  // The blank in "1 2" is sent as %20 and not as a plus sign. The & inside the value becomes %26,
  // since a bare one would start another parameter.
  EXPECT_NE(Text(result.body).find("query=a=1%202&b=%26 "), std::string::npos) << Text(result.body);
  EXPECT_NE(Text(result.body).find("authorization=bearer tok "), std::string::npos);
  // The cookies share a single entry, in which each name=value pair ends with a semicolon.
  EXPECT_EQ(result.headers.at("set-cookie"), "a=1;b=2;");
  // The blank at the end belongs to the expected value: the result does not trim it.
  EXPECT_EQ(result.headers.at("X-Padded"), "text/plain ");
  EXPECT_GT(result.totalTime, 0.0);
  EXPECT_EQ(result.endpoint.address, nginx_->HttpsUrl());
}

TEST_F(TransportTest, NotFoundIsAStatusNotAnError) {
  Http::Request request;
  request.path = "/missing";
  const Http::TransportResult result = MakeTransport(nginx_->HttpsUrl())->Get(request);
  EXPECT_EQ(result.status, 404);
}

TEST_F(TransportTest, TransferFailuresCarryTheCurlCode) {
  struct Case {
    const char* name;
    std::string address;
    std::function<void(Http::Curl::GlobalOptions&)> setUp;
    int curlCode;
  };
  const std::string closed = "https://127.0.0.1:" + std::to_string(NetTest::FreePort());
  // The cases fail at different points: while connecting, while checking the server's certificate,
  // and while taking over CA data. In the last one the provider's three bytes are no certificate,
  // and the transfer ends as aborted by a callback.
  const std::vector<Case> cases = {
      {"refused", closed, [](Http::Curl::GlobalOptions&) {}, CURLE_COULDNT_CONNECT},
      {"untrusted certificate", nginx_->HttpsUrl(),
       [](Http::Curl::GlobalOptions& o) { o.SetCaBundlePath(NetTest::TestCa::Get().OtherPem()); },
       CURLE_PEER_FAILED_VERIFICATION},
      {"provider gives garbage", nginx_->HttpsUrl(),
       [](Http::Curl::GlobalOptions& o) { o.SetCaDataProvider([] { return Http::CaCertificates{{1, 2, 3}}; }); },
       CURLE_ABORTED_BY_CALLBACK},
  };
  for (const Case& c : cases) {
    // New options for each case keep a bundle or provider from carrying over. The test CA is set
    // before setUp runs, so that a case can replace it.
    options_ = std::make_shared<Http::Curl::GlobalOptions>();
    options_->SetCaBundlePath(NetTest::TestCa::Get().CaPem());
    c.setUp(*options_);
    Http::Request request;
    request.path = "/echo";
    try {
      MakeTransport(c.address)->Get(request);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const Common::Error& error) {
      EXPECT_EQ(error.GetCode(), Http::kTransferError) << c.name;
      const Common::ErrorNode* node = error.GetNode();
      EXPECT_EQ(node->type->GetNumberParam(node, "curlResult"), static_cast<std::uint64_t>(c.curlCode)) << c.name;
      EXPECT_STREQ(node->type->GetTextParamA(node, "requestType"), "GET");
      EXPECT_EQ(std::string(node->type->GetTextParamA(node, "uri")), c.address + "/echo");
      // The text fixes both the names of the parameters and their order.
      EXPECT_STREQ(node->type->GetParamNames(node), "requestType,uri,host,port,curlResult,$module");
      // The cause holds the plain curl code combined with the module bits; for the refused
      // connection that is kCurlCodeModule with 7 in it.
      EXPECT_EQ(error.GetCause().GetCode(), Http::kCurlCodeModule | static_cast<std::uint32_t>(c.curlCode)) << c.name;
    }
  }
}

TEST_F(TransportTest, CompletionCallbackReceivesTheOutcome) {
  const std::string closed = "https://127.0.0.1:" + std::to_string(NetTest::FreePort());
  struct Case {
    std::string address;
    std::uint32_t code;
    std::int32_t status;
  };
  // One case fails to connect and one succeeds. The failure must not be thrown, because the
  // callback is there to receive it.
  for (const Case& c : {Case{closed, Http::kTransferError, 0}, Case{nginx_->HttpsUrl(), 0, 200}}) {
    Common::Error received;
    Http::TransportResult delivered;
    int calls = 0;
    Http::Request request;
    request.path = "/echo";
    request.completion = [&](const Common::Error& error, const Http::TransportResult& result) {
      ++calls;
      received = error;
      delivered = result;
    };
    const Http::TransportResult returned = MakeTransport(c.address)->Get(request);
    // The returned status is 100 for both cases and says nothing about the outcome, which only the
    // callback gets. As no dispatcher is given here, the callback must have run by the time this
    // line is reached.
    EXPECT_EQ(returned.status, 100);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(received.GetCode(), c.code);
    EXPECT_EQ(delivered.status, c.status);
  }
}

TEST_F(TransportTest, DispatcherReceivesRequestsWithCallbacksOnly) {
  std::vector<std::shared_ptr<Http::Curl::CurlDetails::RequestScope>> queued;
  auto transport = Http::Curl::CreateTransport(
      Http::Endpoint{nginx_->HttpsUrl(), 0, false}, {}, options_,
      [&](std::shared_ptr<Http::Curl::CurlDetails::RequestScope> scope) { queued.push_back(scope); });
  Http::Request plain;
  plain.path = "/echo";
  EXPECT_EQ(transport->Get(plain).status, 200);
  // A request without a callback is carried out within the call and does not reach the dispatcher.
  EXPECT_TRUE(queued.empty());
  int status = 0;
  Http::Request withCallback = plain;
  withCallback.completion = [&](const Common::Error&, const Http::TransportResult& r) { status = r.status; };
  // Here the call only hands the scope to the dispatcher and returns 100. The request is carried
  // out when PerformDispatched gets the scope, and only then does the callback set status.
  EXPECT_EQ(transport->Get(withCallback).status, 100);
  ASSERT_EQ(queued.size(), 1u);
  Http::Curl::PerformDispatched(queued.front());
  EXPECT_EQ(status, 200);
}

TEST_F(TransportTest, RedirectsStayOnHttpsAndBodiesStayWithTheirOrigin) {
  struct Case {
    const char* path;
    bool post;
    int curlCode;  // CURLE_OK: success
    std::string echo;
  };
  // A redirect within the origin keeps the method and the two bytes of the body. One to another
  // origin is followed for GET, but a POST is aborted so that its body does not go there. A
  // redirect to plain http is refused as an unsupported protocol, even for GET.
  const std::vector<Case> cases = {
      {"/redirect-same", true, CURLE_OK, "method=POST length=2 "},
      {"/redirect-other", false, CURLE_OK, "method=GET "},
      {"/redirect-other", true, CURLE_ABORTED_BY_CALLBACK, ""},
      {"/redirect-http", false, CURLE_UNSUPPORTED_PROTOCOL, ""},
  };
  auto transport = MakeTransport(nginx_->HttpsUrl());
  for (const Case& c : cases) {
    Http::Request request;
    request.path = c.path;
    // GET gets the body too but does not send it, so it has nothing to keep from the other origin.
    request.body = {'h', 'i'};
    try {
      const Http::TransportResult result = c.post ? transport->Post(request) : transport->Get(request);
      // This is reached only when nothing was thrown, so a case that expects a curl error fails
      // here.
      EXPECT_EQ(c.curlCode, CURLE_OK) << c.path;
      EXPECT_EQ(Text(result.body).substr(0, c.echo.size()), c.echo) << c.path;
    } catch (const Common::Error& error) {
      EXPECT_EQ(error.GetCode(), Http::kTransferError);
      EXPECT_EQ(error.GetCause().GetCode(), Http::kCurlCodeModule | static_cast<std::uint32_t>(c.curlCode))
          << c.path << (c.post ? " POST" : " GET");
    }
  }
}

TEST_F(TransportTest, RequestLogLinesHideSecrets) {
  LoggingTest::RecordingTracer tracer;
  Logging::CustomConfig config;
  config.TracerIf = Logging::TracerRef(tracer.tracer());
  config.level = Logging::INFORMATION;
  ASSERT_EQ(LoggingTest::Manager().TuneChannel("curl", config), Logging::LOGGING_RC_NOERROR);
  Http::Request request;
  request.path = "/echo";
  request.query = {{"access_token", "s3cret"}};
  MakeTransport(nginx_->HttpsUrl())->Get(request);
  const std::string closed = "https://127.0.0.1:" + std::to_string(NetTest::FreePort());
  // Refused on purpose: the log must hide the token also when a request fails.
  EXPECT_THROW(MakeTransport(closed)->Get(request), Common::Error);
  // The channel is removed while the local tracer still exists; the recorded calls stay readable
  // afterwards.
  LoggingTest::Manager().RemoveChannel("curl");

  const std::vector<LoggingTest::TracedCall> calls = tracer.Calls();
  // The first GET gives an opening and a closing line, the refused one an opening line and an
  // error.
  ASSERT_EQ(calls.size(), 4u);
  const std::string url = nginx_->HttpsUrl() + "/echo?access_token=*****";
  EXPECT_NE(calls[0].text.find("] +GET " + url), std::string::npos) << calls[0].text;
  EXPECT_NE(calls[1].text.find("] -GET " + url + ", code: 200, elapsed time "), std::string::npos) << calls[1].text;
  // A request without a response logs only its opening line, then the error.
  EXPECT_NE(calls[2].text.find("] +GET " + closed), std::string::npos);
  EXPECT_EQ(calls[3].level, Logging::ERROR_TRACE);
  for (const auto& call : calls) EXPECT_EQ(call.text.find("s3cret"), std::string::npos) << call.text;
}

TEST_F(TransportTest, RangedGetThroughCurlEasy) {
  struct Case {
    std::string path;
    long status;
    std::string bytes;
  };
  // The same pattern as SetUpTestSuite writes to both data.bin files.
  std::string all(1000, '\0');
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<char>('a' + i % 26);
  const std::vector<Case> cases = {
      {"/data.bin", 206, all.substr(100, 100)},
      // A server that ignores ranges answers 200 with everything.
      {"/noranges/data.bin", 200, all},
  };
  for (const Case& c : cases) {
    CurlFile::CurlEasyImpl easy;
    std::string received;
    // The piece has no terminating null, so it is appended by its length. Returning that length
    // tells curl to go on.
    auto write = +[](char* data, std::size_t size, std::size_t count, void* out) {
      static_cast<std::string*>(out)->append(data, size * count);
      return size * count;
    };
    EXPECT_EQ(easy.SetOption(CURLOPT_URL, nginx_->HttpsUrl() + c.path), CURLE_OK);
    EXPECT_EQ(easy.SetOption(CURLOPT_CAINFO, NetTest::TestCa::Get().CaPem()), CURLE_OK);
    // Both ends of a range count, so 100-199 is 100 bytes, which matches substr(100, 100).
    EXPECT_EQ(easy.SetOption(CURLOPT_RANGE, std::string("100-199")), CURLE_OK);
    EXPECT_EQ(easy.SetOption(CURLOPT_WRITEFUNCTION, reinterpret_cast<void*>(write)), CURLE_OK);
    EXPECT_EQ(easy.SetOption(CURLOPT_WRITEDATA, static_cast<void*>(&received)), CURLE_OK);
    ASSERT_EQ(easy.Perform(), CURLE_OK);
    long status = 0;
    // The text belongs to the curl handle, so it is not freed here and is valid only while easy
    // exists.
    char* effective = nullptr;
    EXPECT_EQ(easy.GetInfo(CURLINFO_RESPONSE_CODE, &status), CURLE_OK);
    EXPECT_EQ(easy.GetInfo(CURLINFO_EFFECTIVE_URL, &effective), CURLE_OK);
    EXPECT_EQ(status, c.status) << c.path;
    EXPECT_EQ(received, c.bytes) << c.path;
    EXPECT_EQ(std::string(effective), nginx_->HttpsUrl() + c.path);
  }
}

TEST_F(TransportTest, CurlEasyWritesTheBodyIntoAFile) {
  // Several receive pieces with a tail shorter than one.
  std::string large(3 * 1024 * 1024 + 123, '\0');
  // The pattern repeats every 251 bytes, which does not divide a piece size that is a power of
  // two. A lost, repeated or swapped piece therefore changes the content.
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7 % 251);
  NetTest::WriteFile(nginx_->WwwFile("large.bin"), large);
  NetTest::TempFolder folder;
  const std::string target = folder.Path() + "/target.bin";
  struct Case {
    std::string path;
    int openFlags;
    int code;
    std::string stored;
  };
  const std::vector<Case> cases = {
      {"/large.bin", O_WRONLY | O_CREAT | O_TRUNC, CURLE_OK, large},
      {"/data.bin", O_WRONLY | O_CREAT | O_TRUNC, CURLE_OK, NetTest::ReadFile(nginx_->WwwFile("data.bin"))},
      // A target that refuses writes ends the transfer.
      {"/large.bin", O_RDONLY, CURLE_WRITE_ERROR, ""},
  };
  for (const Case& c : cases) {
    // The file is emptied so that nothing of the case before can pass for a result. It also has to
    // exist, since the read-only case opens it without O_CREAT and expects it to stay empty.
    NetTest::WriteFile(target, "");
    const int fd = ::open(target.c_str(), c.openFlags | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    CurlFile::CurlEasyImpl easy;
    EXPECT_EQ(easy.SetOption(CURLOPT_URL, nginx_->HttpsUrl() + c.path), CURLE_OK);
    EXPECT_EQ(easy.SetOption(CURLOPT_CAINFO, NetTest::TestCa::Get().CaPem()), CURLE_OK);
    EXPECT_EQ(easy.SetOutputFile(fd), CURLE_OK);
    EXPECT_EQ(easy.Perform(), c.code) << c.path;
    ::close(fd);
    // Comparing inside EXPECT_TRUE keeps a failure from printing two texts of about 3 MiB, as
    // EXPECT_EQ would.
    EXPECT_TRUE(NetTest::ReadFile(target) == c.stored) << c.path;
  }
}

}  // namespace
