/*
 * Produces the sample files by driving external compilers, packagers and signing tools inside one
 * temporary folder. The first call to Fixtures::Get() does all the work: certificates come first,
 * then for each format the unsigned file, two signed ones and a damaged copy of the valid one. The
 * first step that fails ends the build and leaves its text in LastError(), which Problem() later
 * reports. ReferenceVerifies() gives a second opinion on a file from tools other than the code
 * under test.
 */
#include "support/signing_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/trust/module_signature.h"
#include "support/build_paths.h"
#include "support/file_text.h"
#include "support/spawn.h"
#include "support/wixl_package.h"

namespace SignTest {

namespace {

const std::string kSignTool = TestSupport::SignTool();

// Looked up before anything is built. The signing tool for ELF is not in this list, so its absence
// shows up as a failed signing step instead.
const std::vector<std::string> kTools = {"openssl", "osslsigncode", "clang", "lld-link", "gcab",
                                         "wixl",    "msibuild",     "cc"};

// Shared by the steps, Get() and Problem(). The first failure is the one kept, because Step()
// writes only while the string is empty.
std::string& LastError() {
  static std::string error;
  return error;
}

// Hands ok back unchanged, so a call can be wrapped in a condition without altering its outcome.
bool Step(bool ok, const std::string& what) {
  if (!ok && LastError().empty()) LastError() = "fixture step failed: " + what;
  return ok;
}

// A PeerProblem is true when something went wrong, so the result is inverted to keep true meaning
// success.
bool Step(const TestSupport::PeerProblem& problem, const std::string& what) {
  if (problem && LastError().empty()) LastError() = "fixture step failed: " + what + ": " + problem.reason;
  return !problem;
}

// Flips one bit of the byte at offset.
bool FlipAt(const std::string& path, std::size_t offset) {
  // An offset of npos also fails the range check below, so a byte that SignedByte() could not find
  // becomes a failed step rather than an unchanged file. XOR with 1 changes the byte whatever its
  // value.
  std::string bytes = TestSupport::ReadFile(path);
  if (offset >= bytes.size()) return false;
  bytes[offset] = static_cast<char>(bytes[offset] ^ 0x01);
  TestSupport::WriteFile(path, bytes);
  return true;
}

// A byte every reference tool hashes: in the code of the PE (mov eax, 42),
// in the embedded cabinet of the MSI, in the last data block of the
// cabinet, in the middle of the ELF program.
std::size_t SignedByte(Format format, const std::string& bytes) {
  switch (format) {
    case Format::Pe: {
      // The length 5 is given explicitly because the pattern contains zero bytes, which would end
      // a plain C string early. One byte further on is the operand, so the flip turns 0x2A into
      // 0x2B and the function would return 43 instead of 42.
      std::size_t at = bytes.find(std::string("\xB8\x2A\x00\x00\x00", 5));
      return at == std::string::npos ? at : at + 1;
    }
    case Format::Msi: {
      // MSCF opens a cabinet. Its fixed header takes 36 bytes, so 40 bytes on is past the header
      // and the magic stays intact.
      std::size_t at = bytes.find("MSCF");
      return at == std::string::npos ? at : at + 40;
    }
    case Format::Cab: {
      // The four bytes at offsets 44 to 47 are read below, so the file needs at least 48.
      if (bytes.size() < 48) return std::string::npos;
      const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + 44;
      // A little-endian offset of the signature: bytes 00 02 00 00 give 512, and 511 is then the
      // last byte in front of it. The top byte is widened before its shift so that it cannot land
      // in the sign bit of an int. An offset of zero wraps to npos, which FlipAt() refuses.
      const std::size_t signature = p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::size_t>(p[3]) << 24;
      return signature - 1;
    }
    case Format::Elf:
      return bytes.size() / 2;
  }
  return std::string::npos;
}

}  // namespace

// A friend of Fixtures, so that it can read folder_ before the object is handed out. The commands
// use file names relative to dir, which works because RunQuiet() runs them there.
struct FixtureBuilder {
  // EC keys: made in milliseconds, where RSA keys take a good part of a second.
  static bool Certificates(const std::string& dir) {
    // Has to exist before the first leaf is issued: openssl x509 takes the leaf's extensions from
    // this file.
    TestSupport::WriteFile(dir + "/leaf.ext",
               "basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n");
    auto ca = [&](const std::string& name, const std::string& cn) {
      return RunQuiet(dir, {"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                            "-nodes", "-keyout", name + ".key",
                            "-out", name + ".pem", "-days", "3650", "-subj", "/CN=" + cn, "-addext",
                            "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
    };
    // Makes a key and a request, then has the issuer sign it, so the issuer's .pem and .key must
    // already be there. The fixed serial number 2 does not clash, since each CA issues a single
    // leaf.
    auto leaf = [&](const std::string& name, const std::string& subject, const std::string& issuer) {
      return RunQuiet(dir, {"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                            "-keyout", name + ".key", "-out", name + ".csr", "-subj", subject}) &&
             RunQuiet(dir, {"openssl", "x509", "-req", "-in", name + ".csr", "-CA", issuer + ".pem", "-CAkey",
                            issuer + ".key", "-set_serial", "2", "-days", "3650", "-extfile", "leaf.ext", "-out",
                            name + ".pem"});
    };
    if (!Step(ca("ca", "Orva Test Root") && ca("other-ca", "Orva Other Root") &&
                  leaf("leaf", std::string("/O=Orva Test/CN=") + kSignerName, "ca") &&
                  leaf("other", std::string("/O=Orva Other/CN=") + kOtherSignerName, "other-ca"),
              "openssl certificates"))
      return false;
    // The leaf goes first and its CA after it, so that osslsigncode can put both into the
    // signature.
    TestSupport::WriteFile(dir + "/other-chain.pem", TestSupport::ReadFile(dir + "/other.pem") + TestSupport::ReadFile(dir + "/other-ca.pem"));
    return true;
  }

  static bool Unsigned(const std::string& dir, Format format, const std::string& out) {
    switch (format) {
      case Format::Pe:
        // The constant 42 matters: SignedByte() searches the image for the instruction that loads
        // it. With its own entry point and -nostdlib the program links without a C runtime.
        TestSupport::WriteFile(dir + "/tiny.c", "int start(void) { return 42; }\n");
        return Step(RunQuiet(dir, {"clang", "--target=x86_64-pc-windows-msvc", "-fuse-ld=lld", "-nostdlib",
                                   "-Wl,/entry:start", "-Wl,/subsystem:console", "-o", out, "tiny.c"}),
                    "clang PE image");
      case Format::Msi:
        return Step(MsiTest::BuildPackage(dir, out), "wixl package");
      case Format::Cab:
        TestSupport::WriteFile(dir + "/a.txt", "first file\n");
        TestSupport::WriteFile(dir + "/b.bin", MsiTest::StreamBytes(3000, 5));
        return Step(RunQuiet(dir, {"gcab", "-c", "-z", "-n", out, "a.txt", "b.bin"}), "gcab cabinet");
      case Format::Elf:
        TestSupport::WriteFile(dir + "/hello.c", "int main(void) { return 0; }\n");
        return Step(RunQuiet(dir, {"cc", "-O1", "-o", out, "hello.c"}), "cc program");
    }
    return false;
  }

  // Signs in with the leaf (untrusted: the other leaf with its CA carried).
  static bool Sign(const std::string& dir, Format format, bool untrusted, const std::string& in,
                   const std::string& out) {
    const std::string leaf = untrusted ? "other" : "leaf";
    if (format == Format::Elf) {
      // The two signers take the extra CA differently: this one through --chain, osslsigncode from
      // the same PEM file as the leaf.
      std::vector<std::string> arguments = {kSignTool, "--cert", leaf + ".pem", "--key", leaf + ".key",
                                            "--in",    in,       "--out", out};
      if (untrusted) arguments.insert(arguments.end(), {"--chain", "other-ca.pem"});
      return Step(RunQuiet(dir, arguments), "orva-sign");
    }
    return Step(RunQuiet(dir, {"osslsigncode", "sign", "-certs", untrusted ? "other-chain.pem" : "leaf.pem", "-key",
                               leaf + ".key", "-h", "sha256", "-in", in, "-out", out}),
                "osslsigncode sign");
  }

  static bool Build(Fixtures& fixtures) {
    const std::string& dir = fixtures.folder_;
    // Signing reads the keys and certificates made here, so they come before the loop over the
    // formats.
    if (!Certificates(dir)) return false;
    for (Format format : {Format::Pe, Format::Msi, Format::Cab, Format::Elf}) {
      if (!Unsigned(dir, format, fixtures.Path(format, Variant::Unsigned))) return false;
      const std::string valid = fixtures.Path(format, Variant::Valid);
      const std::string flipped = fixtures.Path(format, Variant::Flipped);
      if (!Sign(dir, format, false, fixtures.Path(format, Variant::Unsigned), valid) ||
          !Sign(dir, format, true, fixtures.Path(format, Variant::Unsigned), fixtures.Path(format, Variant::UntrustedRoot)))
        return false;
      // Starts from a copy of the valid file, so the two differ in exactly one bit.
      TestSupport::WriteFile(flipped, TestSupport::ReadFile(valid));
      if (!Step(FlipAt(flipped, SignedByte(format, TestSupport::ReadFile(flipped))), "flipping a signed byte")) return false;
    }
    return true;
  }
};

// These names, like those of VariantName(), become part of the sample files' names.
const char* FormatName(Format format) {
  switch (format) {
    case Format::Pe:
      return "pe";
    case Format::Msi:
      return "msi";
    case Format::Cab:
      return "cab";
    case Format::Elf:
      return "elf";
  }
  return "?";
}

const char* VariantName(Variant variant) {
  switch (variant) {
    case Variant::Valid:
      return "valid";
    case Variant::Flipped:
      return "flipped";
    case Variant::UntrustedRoot:
      return "untrusted";
    case Variant::Unsigned:
      return "unsigned";
  }
  return "?";
}

// The programs the fixtures need that this machine lacks.
static std::vector<std::string> MissingTools() {
  std::vector<std::string> missing;
  for (const std::string& tool : kTools) {
    if (TestSupport::FindProgram(tool).empty()) missing.push_back(tool);
  }
  return missing;
}

// The local static makes the build run once, even with several threads calling. A failed build is
// remembered as well: later calls return null without trying again. The folder is removed when the
// program ends.
const Fixtures* Fixtures::Get() {
  struct Store {
    Store() {
      std::vector<std::string> missing = MissingTools();
      if (!missing.empty()) {
        LastError() = "missing tool: " + missing.front();
        return;
      }
      // mkdtemp replaces the trailing X characters in place, so this string holds the real folder
      // name afterwards.
      std::string pattern = ::testing::TempDir() + "orva_signed_XXXXXX";
      if (::mkdtemp(pattern.data()) == nullptr) {
        LastError() = "mkdtemp failed";
        return;
      }
      auto made = std::make_unique<Fixtures>();
      made->folder_ = pattern;
      // Set before the build starts, so that the destructor also removes a folder left half filled
      // by a failed step.
      folder = pattern;
      // Published only when complete; callers never see a partial set.
      if (FixtureBuilder::Build(*made)) fixtures = std::move(made);
    }
    ~Store() {
      // The overload with an error code keeps a failed removal from throwing out of the
      // destructor.
      std::error_code ignored;
      if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
    std::string folder;
    std::unique_ptr<Fixtures> fixtures;
  };
  static Store store;
  return store.fixtures.get();
}

TestSupport::PeerProblem Fixtures::Problem() {
  // Triggers the build if nobody has yet, so Problem() may be called before Get().
  if (Get() != nullptr) return {};
  // Searched again so that the missing program itself is named as the peer; other failures come
  // from LastError().
  const std::vector<std::string> missing = MissingTools();
  if (!missing.empty()) return {missing.front(), "program not found on PATH"};
  return {"signed sample files", LastError()};
}

std::string Fixtures::Path(Format format, Variant variant) const {
  // Indexed by the value of Format, so the order must match the enum. Path(Format::Msi,
  // Variant::Flipped) ends in "/flipped-msi.msi", while a valid ELF file is just "valid-elf".
  static const char* const kExtensions[] = {".exe", ".msi", ".cab", ""};
  return folder_ + "/" + VariantName(variant) + "-" + FormatName(format) + kExtensions[static_cast<int>(format)];
}

// Converts the PEM file on each call and returns an empty vector if openssl fails.
std::vector<std::uint8_t> Fixtures::CaDer() const {
  const std::string der = folder_ + "/ca.der";
  if (!RunQuiet(folder_, {"openssl", "x509", "-in", "ca.pem", "-outform", "DER", "-out", der})) return {};
  std::string bytes = TestSupport::ReadFile(der);
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

bool RunQuiet(const std::string& folder, const std::vector<std::string>& arguments) {
  TestSupport::SpawnOptions options;
  options.folder = folder;
  const TestSupport::ProgramResult result = TestSupport::RunProgram(arguments, options);
  // Each run overwrites the log, so after a failure it holds the output of the last program run.
  TestSupport::WriteFile(folder + "/run.log", result.output + result.errors);
  return result.Succeeded();
}

bool ReferenceVerifies(const Fixtures& fixtures, Format format, const std::string& path) {
  if (format != Format::Elf)
    return RunQuiet(fixtures.Folder(), {"osslsigncode", "verify", "-CAfile", fixtures.CaPem(), "-in", path});
  const std::string bytes = TestSupport::ReadFile(path);
  // A file that does not split into content and signature counts as not verified.
  auto parts = Platform::SplitModuleSignature(bytes);
  if (!parts) return false;
  // Fixed names in the shared folder: a later call overwrites them, so calls must not overlap.
  const std::string content = fixtures.Folder() + "/reference.content";
  const std::string signature = fixtures.Folder() + "/reference.p7s";
  TestSupport::WriteFile(content, std::string(parts->content));
  TestSupport::WriteFile(signature, std::string(parts->signature));
  // -binary stops openssl from converting line endings, which would change the signed bytes.
  // -purpose any is needed because the default check wants an S/MIME certificate, and the leaf
  // allows code signing only.
  return RunQuiet(fixtures.Folder(), {"openssl", "cms", "-verify", "-binary", "-inform", "DER", "-in", signature,
                                      "-content", content, "-CAfile", fixtures.CaPem(), "-purpose", "any", "-out",
                                      "/dev/null"});
}

}  // namespace SignTest
