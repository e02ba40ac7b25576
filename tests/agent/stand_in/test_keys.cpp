/*
 * Makes RSA test keys and RS256 signatures by running the openssl program. GetTestKey builds a key
 * through MakeKey on first use and hands out copies from a cache afterwards; OpensslSign,
 * OpensslVerify and MakeJwt then pass the key to Dgst. Keys and data reach openssl as files in
 * temporary folders. Making a key reports trouble as a PeerProblem, while a failed signing shows
 * only as empty text.
 */
#include "agent/stand_in/test_keys.h"

#include <map>
#include <mutex>

#include "core/strings/base64.h"
#include "support/file_text.h"
#include "support/spawn.h"
#include "support/temp_folder.h"

namespace AgentTest {
namespace {

// "010001" becomes the bytes 01 00 01. An unpaired last digit is dropped, and stoi throws on a
// pair that does not start with a number.
std::string HexToBytes(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

TestSupport::PeerProblem Run(const std::vector<std::string>& arguments, std::string* output = nullptr) {
  const TestSupport::ProgramResult result = TestSupport::RunProgram(arguments);
  if (!result.Succeeded()) return {"openssl", result.Describe(arguments)};
  if (output != nullptr) *output = result.output;
  return {};
}

TestSupport::PeerProblem MakeKey(TestKey& key) {
  if (TestSupport::FindProgram("openssl").empty()) return {"openssl", "not installed"};
  TestSupport::TempFolder folder("agent-key");
  const std::string privatePath = folder.Path("key.pem");
  const std::string publicPath = folder.Path("pub.pem");
  std::string modulus;
  // The braced list runs all three commands in order before the loop looks at any result, so the
  // earliest failure is the one returned even when later commands failed because of it.
  for (const auto& problem :
       {Run({"openssl", "genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out", privatePath}),
        Run({"openssl", "pkey", "-in", privatePath, "-pubout", "-out", publicPath}),
        Run({"openssl", "rsa", "-in", privatePath, "-noout", "-modulus"}, &modulus)}) {
    if (problem) return problem;
  }
  key.privatePem = TestSupport::ReadFile(privatePath);
  key.publicPem = TestSupport::ReadFile(publicPath);
  // openssl prints "Modulus=" before the hex digits. The line end has to go as well: "\r\n" would
  // count as one more pair and make stoi throw.
  modulus = modulus.substr(modulus.find('=') + 1);
  while (!modulus.empty() && (modulus.back() == '\n' || modulus.back() == '\r')) modulus.pop_back();
  key.modulus = Base64Url(HexToBytes(modulus));
  // The length is given because the value holds a zero byte. It is 65537, openssl's default RSA
  // exponent, and encodes to "AQAB".
  key.exponent = Base64Url(std::string("\x01\x00\x01", 3));
  return {};
}

std::string Dgst(const TestKey& key, const std::string& data, const std::string& signature) {
  TestSupport::TempFolder folder("agent-sign");
  TestSupport::WriteFile(folder.Path("data"), data);
  if (signature.empty()) {
    TestSupport::WriteFile(folder.Path("key.pem"), key.privatePem);
    const std::vector<std::string> arguments = {"openssl", "dgst", "-sha256", "-sign", folder.Path("key.pem"),
                                                "-out", folder.Path("sig"), folder.Path("data")};
    if (!TestSupport::RunProgram(arguments).Succeeded()) return {};
    return TestSupport::ReadFile(folder.Path("sig"));
  }
  TestSupport::WriteFile(folder.Path("pub.pem"), key.publicPem);
  TestSupport::WriteFile(folder.Path("sig"), signature);
  const std::vector<std::string> arguments = {"openssl", "dgst", "-sha256", "-verify", folder.Path("pub.pem"),
                                              "-signature", folder.Path("sig"), folder.Path("data")};
  return TestSupport::RunProgram(arguments).Succeeded() ? "ok" : "";
}

}  // namespace

TestSupport::PeerProblem GetTestKey(int index, TestKey& key) {
  static std::mutex lock;
  static std::map<int, TestKey> keys;
  // Held while a key is made, so two threads asking for one index cannot make two keys. A failure
  // stores nothing, leaves key unchanged and lets the next call try again.
  std::lock_guard<std::mutex> guard(lock);
  auto found = keys.find(index);
  if (found == keys.end()) {
    TestKey made;
    if (const auto problem = MakeKey(made)) return problem;
    found = keys.emplace(index, made).first;
  }
  key = found->second;
  return {};
}

std::string OpensslSign(const TestKey& key, const std::string& data) { return Dgst(key, data, ""); }

bool OpensslVerify(const TestKey& key, const std::string& data, const std::string& signature) {
  return !Dgst(key, data, signature).empty();
}

std::string MakeJwt(const TestKey& key, const std::string& header, const std::string& payload) {
  const std::string signingInput = Base64Url(header) + "." + Base64Url(payload);
  return signingInput + "." + Base64Url(OpensslSign(key, signingInput));
}

// Bytes FB FF are "+/8=" in plain base64 and "-_8" here.
std::string Base64Url(const std::string& bytes) {
  std::string text = Common::EncodeBase64(bytes.data(), bytes.size());
  while (!text.empty() && text.back() == '=') text.pop_back();
  for (char& c : text) c = c == '+' ? '-' : c == '/' ? '_' : c;
  return text;
}

}  // namespace AgentTest
