// tools/nginx/samples.conf.in serves the set over HTTPS on 127.0.0.1 with the
// samples' test CA, byte ranges included, started the way the peer fixture
// starts nginx.

#include <gtest/gtest.h>

#include "samples/samples_support.h"
#include "support/peer_fixture.h"
#include "support/samples_server.h"

namespace SamplesTest {
namespace {

using TestSupport::SamplesServer;

// Status line and body of one request with curl, trusting only the test CA.
std::pair<std::string, std::string> Fetch(const std::string& url, const std::string& range) {
  NetTest::TempFolder scratch;
  std::vector<std::string> arguments = {"curl", "-sS", "--cacert", CaDir() + "/ca.pem", "-D", scratch.Path() + "/head",
                                        "-o", scratch.Path() + "/body"};
  if (!range.empty()) arguments.insert(arguments.end(), {"-r", range});
  arguments.push_back(url);
  const Output curl = RunTool(arguments);
  if (curl.status != 0) return {"curl " + std::to_string(curl.status) + ": " + curl.text, ""};
  const std::string head = ReadBytes(scratch.Path() + "/head");
  return {head.substr(0, head.find("\r\n")), ReadBytes(scratch.Path() + "/body")};
}

TEST(SamplesServerTest, ServesTheSetWithRangesOverHttps) {
  SAMPLES_REQUIRE("nginx", "curl");
  SamplesServer server;
  ORVA_REQUIRE_PEER(server.Start());

  const std::string sum = ReadBytes(File("AgentCore.msi.md5"));
  const std::string package = ReadBytes(File("AgentForWindows.msi"));
  struct Case {
    std::string host, name, range, status, body;
  };
  const std::vector<Case> cases = {
      // The installer reads the first 32 bytes of a sum with one ranged request.
      {"127.0.0.1", "AgentCore.msi.md5", "0-31", "HTTP/1.1 206 Partial Content", sum.substr(0, 32)},
      {"localhost", "ru/resource.xml", "", "HTTP/1.1 200 OK", ReadBytes(File("ru/resource.xml"))},
      {"localhost", "AgentForWindows.msi", "1000-", "HTTP/1.1 206 Partial Content", package.substr(1000)},
      {"127.0.0.1", "AgentCore.msi.md5", "5000-5100", "HTTP/1.1 416 Requested Range Not Satisfiable", ""},
      {"127.0.0.1", "missing.msi", "", "HTTP/1.1 404 Not Found", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host + "/" + c.name + " " + c.range);
    const auto [status, body] = Fetch(server.Url(c.host, c.name), c.range);
    EXPECT_EQ(status, c.status);
    if (!c.body.empty()) {
      EXPECT_EQ(body, c.body);
    }
  }
}

}  // namespace
}  // namespace SamplesTest
