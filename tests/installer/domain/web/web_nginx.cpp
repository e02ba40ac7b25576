/*
 * Prepares and launches an nginx on free ports and turns its log files into lists that tests can
 * compare. Start copies the samples into the web root and fills the configuration template; after
 * that Put adds files while the server runs. TakeRequests moves a read position through the access
 * log, while ConnectionLog rereads its own log from the beginning each time.
 */
#include "installer/domain/web/web_nginx.h"
#include "support/build_paths.h"

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

namespace WebTest {
namespace {

// Replaces every occurrence of each key. The search restarts at the front after each replacement,
// so a value must not contain its own key, or the loop would not end.
std::string Fill(std::string text, const std::vector<std::pair<std::string, std::string>>& values) {
  for (const auto& [key, value] : values) {
    for (std::size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
  }
  return text;
}

// A newline at the end of the text adds no empty line, and empty text gives an empty list.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

TestSupport::PeerProblem WebNginx::Start() {
  if (TestSupport::PeerProblem missing = TestSupport::RequirePrograms({"nginx"})) return missing;
  if (!std::filesystem::exists(TestSupport::SamplesDir() + "/files/AgentCore.msi")) {
    return {"sample installation files", "the build made none in " + TestSupport::SamplesDir()};
  }
  for (const char* folder : {"/logs", "/tmp"}) std::filesystem::create_directories(Prefix() + folder);
  std::filesystem::copy(TestSupport::SamplesDir() + "/files", Www(), std::filesystem::copy_options::recursive);
  // The ports are picked and the configuration written inside the callback, so each run of it
  // yields a matching pair. The same members feed HttpsUrl and HttpUrl, which are therefore
  // meaningful only after Start.
  return Launch("nginx", [this] {
    httpsPort_ = NetTest::FreePort();
    httpPort_ = NetTest::FreePort();
    NetTest::WriteFile(Prefix() + "/nginx.conf",
                       Fill(NetTest::ReadFile(TestSupport::SourceDir() + "/tools/nginx/web-files.conf.in"),
                            {{"@PREFIX@", Prefix()},
                             {"@HTTPS_PORT@", std::to_string(httpsPort_)},
                             {"@HTTP_PORT@", std::to_string(httpPort_)},
                             {"@ROOT@", Www()},
                             {"@CERTS@", TestSupport::SamplesDir() + "/ca"}}));
    return Command{
        {"nginx", "-p", Prefix() + "/", "-c", Prefix() + "/nginx.conf", "-e", Prefix() + "/logs/error.log"},
        {httpsPort_, httpPort_}};
  });
}

void WebNginx::Put(const std::string& name, const std::string& bytes) const {
  // Names may contain folders, as in "sums/f.bin", and those are created first.
  std::filesystem::create_directories(std::filesystem::path(Www() + "/" + name).parent_path());
  NetTest::WriteFile(Www() + "/" + name, bytes);
}

std::vector<std::string> WebNginx::TakeRequests(std::size_t atLeast) {
  std::vector<std::string> lines;
  // At most 200 rounds of 10 ms. With atLeast 0 one read is enough, and after the last round
  // whatever has been logged is returned, even if it is too little.
  for (int i = 0; i < 200; ++i) {
    lines = Lines(NetTest::ReadFile(Prefix() + "/logs/access.log"));
    if (lines.size() >= taken_ + atLeast) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::vector<std::string> fresh(lines.begin() + static_cast<std::ptrdiff_t>(std::min(taken_, lines.size())),
                                 lines.end());
  taken_ = lines.size();
  return fresh;
}

std::vector<std::string> WebNginx::ConnectionLog() const {
  return Lines(NetTest::ReadFile(Prefix() + "/logs/connections.log"));
}

}  // namespace WebTest
