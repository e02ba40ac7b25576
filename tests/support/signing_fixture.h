#pragma once

// Signed sample files for the signature tests, built once per test program
// in a temporary folder: a test CA and a code-signing leaf, another CA with
// its own leaf, and a PE image (clang + lld), an MSI package (wixl), a
// cabinet (gcab) and an ELF program (the C compiler), each unsigned, signed
// (osslsigncode; orva-sign for ELF), signed and then changed in one signed
// byte, and signed by the other CA's leaf with that CA in the signature.

#include <cstdint>
#include <string>
#include <vector>

#include "support/peers.h"

namespace SignTest {

enum class Format { Pe, Msi, Cab, Elf };
enum class Variant { Valid, Flipped, UntrustedRoot, Unsigned };

inline constexpr char kSignerName[] = "Orva Test Signer";
inline constexpr char kOtherSignerName[] = "Orva Other Signer";

const char* FormatName(Format format);
const char* VariantName(Variant variant);


class Fixtures {
 public:
  // Null when a tool is missing or a step failed; Problem() then says which,
  // for ORVA_REQUIRE_PEER.
  static const Fixtures* Get();
  static TestSupport::PeerProblem Problem();

  const std::string& Folder() const { return folder_; }
  std::string Path(Format format, Variant variant) const;
  // PEM files: the test CA, the leaf and its key, the other CA.
  std::string CaPem() const { return folder_ + "/ca.pem"; }
  std::string LeafPem() const { return folder_ + "/leaf.pem"; }
  std::string LeafKey() const { return folder_ + "/leaf.key"; }
  std::string OtherCaPem() const { return folder_ + "/other-ca.pem"; }
  std::vector<std::uint8_t> CaDer() const;

 private:
  std::string folder_;
  friend struct FixtureBuilder;
};

// Runs a program in folder with its output in folder/run.log; true on exit 0.
bool RunQuiet(const std::string& folder, const std::vector<std::string>& arguments);

// True when the reference tools accept the file's signature against the
// test CA: osslsigncode verify for PE, MSI and cabinets, openssl cms -verify
// of the split module signature for ELF.
bool ReferenceVerifies(const Fixtures& fixtures, Format format, const std::string& path);


}  // namespace SignTest
