// The host CPU from vSphere's CPUID values: vendor, family and model with
// their extended bits, long mode, the brand text, and malformed registers.

#include <gtest/gtest.h>

#include <bitset>
#include <deque>

#include "core/error/error.h"
#include "soapH.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/conversion/inventory/host_cpu_info.h"

namespace VsphereTest {
namespace {

using namespace VirtualWareRaw;

// vSphere's register text: 32 binary digits in groups of four.
std::string RegisterText(std::uint32_t value) {
  // The highest bit comes first, so the value 5 ends in 0101, the same order the parser expects.
  const std::string bits = std::bitset<32>(value).to_string();
  std::string text;
  for (std::size_t i = 0; i < bits.size(); i += 4) {
    // A colon goes before each group except the first, which gives 32 digits and 7 colons.
    if (i != 0) text += ':';
    text += bits.substr(i, 4);
  }
  return text;
}

// Packs four characters with the first in the lowest byte, as CPUID returns text: "Genu" becomes
// 0x756E6547. The step through unsigned char keeps a byte of 0x80 or more from spreading its sign
// over the upper bits. The argument must have at least four characters.
std::uint32_t Chars(const char* four) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(four[0])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(four[1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(four[2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(four[3])) << 24;
}

// Collects CPUID leaves in the form the conversion takes. The array points into entries_, and the
// entries point into texts_, so the object must outlive any use of Array(), and a copy of it would
// still point into the original.
class CpuFeatures {
 public:
  CpuFeatures& Leaf(std::uint32_t level, std::uint32_t eax, std::uint32_t ebx, std::uint32_t ecx, std::uint32_t edx) {
    ns1__HostCpuIdInfo& entry = entries_.emplace_back();
    // Extended leaves do not fit a signed int, so 0x80000001 is stored as -2147483647. Code that
    // looks a leaf up has to compare the same 32 bits, not the signed magnitude.
    entry.level = static_cast<int>(level);
    entry.eax = &texts_.emplace_back(RegisterText(eax));
    entry.ebx = &texts_.emplace_back(RegisterText(ebx));
    entry.ecx = &texts_.emplace_back(RegisterText(ecx));
    entry.edx = &texts_.emplace_back(RegisterText(edx));
    array_.HostCpuIdInfo.push_back(&entry);
    return *this;
  }
  const ns1__ArrayOfHostCpuIdInfo& Array() const { return array_; }

 private:
  // A deque keeps references to its elements valid when more are added at the end. With a vector,
  // a later Leaf call could move the texts and entries and leave the stored pointers dangling.
  std::deque<std::string> texts_;
  std::deque<ns1__HostCpuIdInfo> entries_;
  ns1__ArrayOfHostCpuIdInfo array_;
};

TEST(HostCpuInfoTest, RegistersAndTheirErrors) {
  EXPECT_EQ(ParseCpuIdRegister("0000:0000:0000:0000:0000:0000:0000:0101"), 5u);
  EXPECT_EQ(ParseCpuIdRegister("1111:1111:1111:1111:1111:1111:1111:1111"), 0xFFFFFFFFu);
  // Reading stops at the first character that is neither a binary digit nor a colon, and what came
  // before counts: 0101xyz is 5. Leading colons are passed over.
  EXPECT_EQ(ParseCpuIdRegister("0101xyz"), 5u);
  EXPECT_EQ(ParseCpuIdRegister("::1"), 1u);
  // Refused are texts with no digit before the first foreign character, including a sign or a
  // space, and numbers that need more than 32 bits.
  const std::vector<std::string> malformed = {"", "x101", ":", "-1", " 1", std::string(33, '1'), "1" + std::string(40, '0')};
  for (const std::string& bad : malformed) {
    try {
      ParseCpuIdRegister(bad);
      // Records the failure without leaving the loop, so the remaining inputs are still tried.
      ADD_FAILURE() << bad;
    } catch (const Common::Error& error) {
      EXPECT_EQ(error.GetCode(), kGeneralErrorCode) << bad;
      EXPECT_LE(error.GetText().size(), 120u);
    }
  }
}

TEST(HostCpuInfoTest, FamilyAndModelWithExtendedBits) {
  // The extended model counts in sixteens: 9 * 16 + 14 = 158 and 2 * 16 + 1 = 33. The extended
  // family is added to family 15, giving 15 + 10 = 25.
  const std::tuple<std::uint32_t, std::uint32_t, std::uint32_t> cases[] = {
      {0x000906E0, 6, 158},   // family 6, model 14, extended model 9
      {0x00A20F10, 25, 33},   // family 15, extended family 10, model 1, extended model 2
      {0x00090520, 5, 2},     // family 5 ignores the extended model
      {0x00000000, 0, 0},
  };
  for (const auto& [eax, family, model] : cases) {
    EXPECT_EQ(GetCpuFamily(eax), family) << std::hex << eax;
    EXPECT_EQ(GetCpuModel(eax), model) << std::hex << eax;
  }
}

TEST(HostCpuInfoTest, MakeCpuInfoFromTheLeaves) {
  CpuFeatures features;
  // The vendor text is read from EBX, EDX, ECX in that order, while Leaf takes ECX before EDX.
  // That is why "ntel" stands before "ineI" here.
  features.Leaf(0, 0x16, Chars("Genu"), Chars("ntel"), Chars("ineI"))
      .Leaf(1, 0x000906E0, 0, 0, 0)
      .Leaf(0x80000000, 0x80000008, 0, 0, 0)
      .Leaf(0x80000001, 0, 0, 0, 1u << 29)
      .Leaf(0x80000002, Chars("Inte"), Chars("l(R)"), Chars(" Xeo"), Chars("n(R)"))
      .Leaf(0x80000004, Chars("  Gr"), Chars("ade "), 0, 0);
  const CpuInfo info = MakeCpuInfo(features.Array());
  EXPECT_EQ(info.Vendor, "GenuineIntel");
  EXPECT_EQ(info.Family, 6u);
  EXPECT_EQ(info.Model, 158u);
  EXPECT_TRUE(info.Is64Bit);
  // The missing leaf gives 16 zero bytes; nothing is trimmed.
  EXPECT_EQ(info.Description, std::string("Intel(R) Xeon(R)") + std::string(16, '\0') + "  Grade " + std::string(8, '\0'));

  CpuFeatures old;
  // Bit 29 of leaf 0x80000001 is set as above, but leaf 0x80000000, which reports the highest
  // extended leaf, is absent. Without it the extended leaves are not used, so long mode stays
  // false and the brand text is empty, not zero-filled.
  old.Leaf(0, 1, Chars("Auth"), Chars("cAMD"), Chars("enti")).Leaf(0x80000001, 0, 0, 0, 1u << 29);
  const CpuInfo oldInfo = MakeCpuInfo(old.Array());
  EXPECT_EQ(oldInfo.Vendor, "AuthenticAMD");
  EXPECT_FALSE(oldInfo.Is64Bit);
  EXPECT_EQ(oldInfo.Description, "");

  const CpuInfo none = MakeCpuInfo(ns1__ArrayOfHostCpuIdInfo());
  // Without leaf 0 the vendor is twelve zero bytes, not an empty string, so an emptiness test on
  // it would not detect the missing leaf.
  EXPECT_EQ(none.Vendor, std::string(12, '\0'));
  EXPECT_FALSE(none.Is64Bit);
}

// An absent register counts as 0, unlike an empty register text, which the parser rejects with an
// error.
TEST(HostCpuInfoTest, AMissingRegisterReadsAsZero) {
  ns1__HostCpuIdInfo entry;
  std::string one = "1";
  entry.ecx = &one;
  const CpuIdRegisters registers = ReadCpuIdRegisters(entry);
  EXPECT_EQ(registers.Eax, 0u);
  EXPECT_EQ(registers.Ecx, 1u);
}

}  // namespace
}  // namespace VsphereTest
