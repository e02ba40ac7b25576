// The appended module signature: splitting a file, and the orva-sign tool
// that writes the form (PKCS#7 with the signer's certificates, no signed
// attributes, SHA-256).

#include "platform/trust/module_signature.h"

#include <gtest/gtest.h>
#include <openssl/objects.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/build_paths.h"
#include "support/file_text.h"
#include "support/signing_fixture.h"

namespace {

using namespace Platform;
using SignTest::Format;
using SignTest::Variant;

// Checks the layout of content, signature and trailer from both sides. The first test builds such
// a file in memory and damages it one way at a time. The SignToolTest cases then use the signed
// ELF samples, parsing the embedded PKCS#7 with OpenSSL, and run the signing tool on input it must
// refuse. They work in the fixtures' shared folder, where Run leaves the tool's log and exit
// status.
const std::string kSignTool = TestSupport::SignTool();

TEST(ModuleSignature, SplitsOnlyWellFormedFiles) {
  const std::string signature = "SIG-BYTES";
  const std::string good = "content" + signature + ModuleSignatureTrailer(static_cast<std::uint32_t>(signature.size()));
  auto parts = SplitModuleSignature(good);
  ASSERT_TRUE(parts.has_value());
  EXPECT_EQ(parts->content, "content");
  EXPECT_EQ(parts->signature, signature);

  // Changes one byte of a copy of the good file, counted from its end, where the record and marker
  // take the last 40 bytes: 40 is the record's first byte and 1 the file's last.
  auto withRecordByte = [&](std::size_t fromEnd, char value) {
    std::string bytes = good;
    bytes[bytes.size() - fromEnd] = value;
    return bytes;
  };
  // The good file has 7 + 9 + 40 = 56 bytes. Its length field is big-endian, 32 to 29 bytes from
  // the end, and holds 9 in the last of them: clearing that byte makes the length 0, and 0x10 in
  // the first makes it 0x10000009.
  const std::string bad[] = {
      "content without a signature",
      good.substr(0, good.size() - 1),                   // marker cut
      good.substr(good.size() - 30),                     // shorter than record and marker with a signature
      withRecordByte(40 - 2, 1),                         // id type: X.509 key id, not PKCS#7
      withRecordByte(40 - 0, 1),                         // algorithm set
      withRecordByte(29, 0),                             // length 0
      withRecordByte(32, 0x10),                          // length beyond the file
      ModuleSignatureTrailer(0),                         // nothing before the trailer
  };
  for (const std::string& bytes : bad) {
    SCOPED_TRACE(bytes.size());
    EXPECT_FALSE(SplitModuleSignature(bytes).has_value());
  }
}

struct Pkcs7Free {
  void operator()(PKCS7* p7) const { PKCS7_free(p7); }
};

class SignToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ORVA_REQUIRE_PEER(SignTest::Fixtures::Problem());
    fixtures_ = SignTest::Fixtures::Get();
    ASSERT_NE(fixtures_, nullptr) << SignTest::Fixtures::Problem().reason;
  }

  // Returns null when the file does not split or the signature does not parse. The whole file
  // stays in file_, so a test can split it again afterwards. d2i_PKCS7 moves the pointer it is
  // given, hence the separate cursor.
  std::unique_ptr<PKCS7, Pkcs7Free> SignatureOf(const std::string& path) {
    file_ = TestSupport::ReadFile(path);
    auto parts = SplitModuleSignature(file_);
    if (!parts) return nullptr;
    const auto* cursor = reinterpret_cast<const unsigned char*>(parts->signature.data());
    return std::unique_ptr<PKCS7, Pkcs7Free>(d2i_PKCS7(nullptr, &cursor, static_cast<long>(parts->signature.size())));
  }

  int Run(const std::vector<std::string>& arguments) {
    // The tool's path becomes $0 and its arguments "$@", so none is split at spaces. The closing
    // echo lets the shell succeed even when the tool fails; the tool's own exit code is read from
    // the status file.
    std::vector<std::string> command = {"/bin/sh", "-c", "\"$0\" \"$@\" > run.log 2>&1; echo $? > status", kSignTool};
    command.insert(command.end(), arguments.begin(), arguments.end());
    EXPECT_TRUE(SignTest::RunQuiet(fixtures_->Folder(), command));
    return std::stoi(TestSupport::ReadFile(fixtures_->Folder() + "/status"));
  }

  const SignTest::Fixtures* fixtures_ = nullptr;
  std::string file_;
};

TEST_F(SignToolTest, SignedProgramsCarryTheirCertificatesAndStillRun) {
  const struct {
    Variant variant;
    int certificates;
  } cases[] = {{Variant::Valid, 1}, {Variant::UntrustedRoot, 2}};
  for (const auto& testCase : cases) {
    const std::string path = fixtures_->Path(Format::Elf, testCase.variant);
    SCOPED_TRACE(path);
    auto p7 = SignatureOf(path);
    // Must hold before d.sign is read, since d is a union whose valid member depends on the type.
    ASSERT_TRUE(p7 && PKCS7_type_is_signed(p7.get()));
    EXPECT_EQ(sk_X509_num(p7->d.sign->cert), testCase.certificates);
    EXPECT_TRUE(PKCS7_get_detached(p7.get()));
    PKCS7_SIGNER_INFO* signer = sk_PKCS7_SIGNER_INFO_value(PKCS7_get_signer_info(p7.get()), 0);
    ASSERT_NE(signer, nullptr);
    const STACK_OF(X509_ATTRIBUTE)* attributes = PKCS7_get_signed_attributes(signer);
    EXPECT_TRUE(attributes == nullptr || sk_X509_ATTRIBUTE_num(attributes) == 0);
    EXPECT_EQ(OBJ_obj2nid(signer->digest_alg->algorithm), NID_sha256);
    // file_ still holds the program SignatureOf read; without signature and trailer it must equal
    // the unsigned program byte for byte.
    EXPECT_EQ(SplitModuleSignature(file_)->content, TestSupport::ReadFile(fixtures_->Path(Format::Elf, Variant::Unsigned)));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_NE(info.st_mode & S_IXUSR, 0u);
    EXPECT_TRUE(SignTest::RunQuiet(fixtures_->Folder(), {path}));
  }
}

TEST_F(SignToolTest, RefusesWhatItCannotSign) {
  const std::string program = fixtures_->Path(Format::Elf, Variant::Unsigned);
  const std::string out = fixtures_->Folder() + "/refused";
  // Status 2 answers a malformed command line, status 1 a well-formed one that cannot be carried
  // out. The shell empties run.log before the tool starts, so as a chain file it offers no
  // certificate.
  const struct {
    std::vector<std::string> arguments;
    int status;
  } cases[] = {
      {{"--cert", "leaf.pem", "--in", program, "--out", out}, 2},                              // no key
      {{"--cert", "leaf.pem", "--key", "leaf.key", "--in", program, "--out", out, "-v"}, 2},    // unknown option
      {{"--cert", "leaf.pem", "--cert", "leaf.pem", "--key", "leaf.key", "--in", program, "--out", out}, 2},
      {{"--cert", "leaf.pem", "--key", "other.key", "--in", program, "--out", out}, 1},        // key of another
      {{"--cert", "leaf.pem", "--key", "leaf.key", "--chain", "run.log", "--in", program, "--out", out}, 1},
      {{"--cert", "leaf.pem", "--key", "leaf.key", "--in", fixtures_->Path(Format::Elf, Variant::Valid), "--out", out},
       1},  // already signed
      {{"--cert", "leaf.pem", "--key", "leaf.key", "--in", "missing", "--out", out}, 1},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.arguments[testCase.arguments.size() - 3]);
    EXPECT_EQ(Run(testCase.arguments), testCase.status);
    // The cases share one output path, so a file left by one refusal would fail the later cases
    // too.
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

}  // namespace
