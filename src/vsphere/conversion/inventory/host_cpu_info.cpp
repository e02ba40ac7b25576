/*
 * Derives vendor, brand, family, model and 64-bit support from the CPUID leaves a host reports as
 * binary text. Each query finds its leaf in the list, parses the registers and picks out bits or
 * characters. A missing leaf or register counts as zero, whereas text that is no register value
 * throws.
 */
#include "vsphere/conversion/inventory/host_cpu_info.h"

#include "core/error/error.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "soapStub.h"
#include "vsphere/connection/vix_error_codes.h"

namespace VirtualWareRaw {
namespace {

constexpr std::uint32_t kExtendedMaxLeaf = 0x80000000;
constexpr std::uint32_t kExtendedFeaturesLeaf = 0x80000001;
constexpr std::uint32_t kBrandLeaves[] = {0x80000002, 0x80000003, 0x80000004};
constexpr std::uint32_t kLongModeBit = 1u << 29;

// The message shows no more of the server's text than a register takes.
constexpr std::size_t kShownRegisterText = 40;

[[noreturn]] void ThrowMalformedRegister(std::string_view text) {
  const std::wstring message =
      Common::Format(std::wstring(Common::GetLocalizedString(Common::Msg::VsphereCpuIdRegisterMalformed)),
                     std::string(text.substr(0, kShownRegisterText)));
  throw Common::Error(COMMON_ERROR_LOCATION, kGeneralErrorCode, message.c_str());
}

// Lowest byte first, as CPUID packs its text: 0x756E6547 appends "Genu".
void AppendLittleEndian(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

std::uint32_t ReadRegisterText(const std::string* text) { return text == nullptr ? 0 : ParseCpuIdRegister(*text); }

std::uint32_t FamilyBits(std::uint32_t eax) { return (eax >> 8) & 0xF; }

}  // namespace

// Reads binary digits from the highest down, skipping colons: "0000:0101" gives 5. Any other
// character ends the number, but at least one digit must come before it.
std::uint32_t ParseCpuIdRegister(std::string_view text) {
  std::uint64_t value = 0;
  std::size_t digits = 0;
  for (const char c : text) {
    if (c == ':') continue;
    if (c != '0' && c != '1') break;
    value = value << 1 | static_cast<std::uint64_t>(c - '0');
    // The 64-bit accumulator lets a value beyond 32 bits show before it is cut off. Leading zeros
    // do not count against the limit.
    if (value > 0xFFFFFFFFu) ThrowMalformedRegister(text);
    ++digits;
  }
  if (digits == 0) ThrowMalformedRegister(text);
  return static_cast<std::uint32_t>(value);
}

// All four registers are parsed, so one malformed text fails the leaf even if the caller needs
// another register.
CpuIdRegisters ReadCpuIdRegisters(const ns1__HostCpuIdInfo& entry) {
  return {ReadRegisterText(entry.eax), ReadRegisterText(entry.ebx), ReadRegisterText(entry.ecx),
          ReadRegisterText(entry.edx)};
}

CpuIdRegisters ReadCpuIdLeaf(const ns1__ArrayOfHostCpuIdInfo& features, std::uint32_t leaf) {
  for (const ns1__HostCpuIdInfo* entry : features.HostCpuIdInfo) {
    // The cast matches extended leaves sent as negative numbers: -2147483647 is 0x80000001.
    if (entry != nullptr && static_cast<std::uint32_t>(entry->level) == leaf) return ReadCpuIdRegisters(*entry);
  }
  return {};
}

std::string GetCpuVendor(const ns1__ArrayOfHostCpuIdInfo& features) {
  const CpuIdRegisters leaf0 = ReadCpuIdLeaf(features, 0);
  std::string vendor;
  // The vendor text lies in EBX, EDX, ECX, in that order.
  AppendLittleEndian(vendor, leaf0.Ebx);
  AppendLittleEndian(vendor, leaf0.Edx);
  AppendLittleEndian(vendor, leaf0.Ecx);
  return vendor;
}

std::string GetCpuBrand(const ns1__ArrayOfHostCpuIdInfo& features) {
  // Leaf 0x80000000 holds the highest extended leaf in EAX.
  if (ReadCpuIdLeaf(features, kExtendedMaxLeaf).Eax < kExtendedFeaturesLeaf) return {};
  std::string brand;
  for (const std::uint32_t leaf : kBrandLeaves) {
    const CpuIdRegisters registers = ReadCpuIdLeaf(features, leaf);
    AppendLittleEndian(brand, registers.Eax);
    AppendLittleEndian(brand, registers.Ebx);
    AppendLittleEndian(brand, registers.Ecx);
    AppendLittleEndian(brand, registers.Edx);
  }
  return brand;
}

std::uint32_t GetCpuFamily(std::uint32_t leaf1Eax) {
  const std::uint32_t family = FamilyBits(leaf1Eax);
  // The extended family counts only when the base is 15: 0x00800F12 gives 8 + 15 = 23.
  return family == 15 ? ((leaf1Eax >> 20) & 0xFF) + 15 : family;
}

std::uint32_t GetCpuFamily(const ns1__ArrayOfHostCpuIdInfo& features) {
  return GetCpuFamily(ReadCpuIdLeaf(features, 1).Eax);
}

std::uint32_t GetCpuModel(std::uint32_t leaf1Eax) {
  std::uint32_t model = (leaf1Eax >> 4) & 0xF;
  const std::uint32_t family = FamilyBits(leaf1Eax);
  // The extended model forms the upper four bits: 0x000906EA has family 6, model 14 and extended
  // model 9, giving 9 * 16 + 14 = 158.
  if (family == 6 || family == 15) model += ((leaf1Eax >> 16) & 0xF) << 4;
  return model;
}

std::uint32_t GetCpuModel(const ns1__ArrayOfHostCpuIdInfo& features) {
  return GetCpuModel(ReadCpuIdLeaf(features, 1).Eax);
}

bool IsCpu64Bit(const ns1__ArrayOfHostCpuIdInfo& features) {
  // The feature leaf is consulted only if the processor reports having it.
  if (ReadCpuIdLeaf(features, kExtendedMaxLeaf).Eax < kExtendedFeaturesLeaf) return false;
  return (ReadCpuIdLeaf(features, kExtendedFeaturesLeaf).Edx & kLongModeBit) != 0;
}

// A malformed register in any leaf read here throws, so no partly filled record is returned.
CpuInfo MakeCpuInfo(const ns1__ArrayOfHostCpuIdInfo& features) {
  CpuInfo info;
  info.Vendor = GetCpuVendor(features);
  info.Model = GetCpuModel(features);
  info.Family = GetCpuFamily(features);
  info.Is64Bit = IsCpu64Bit(features);
  info.Description = GetCpuBrand(features);
  return info;
}

}  // namespace VirtualWareRaw
