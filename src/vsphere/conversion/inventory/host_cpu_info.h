#pragma once

// The host CPU the client reports, read from the CPUID values vSphere
// publishes for a host ("hardware.cpuFeature"). Register texts come from the
// server: a malformed one is an error, never a crash.

#include <cstdint>
#include <string>
#include <string_view>

#include "vsphere/records/host_records.h"

class ns1__ArrayOfHostCpuIdInfo;
class ns1__HostCpuIdInfo;

namespace VirtualWareRaw {

struct CpuIdRegisters {
  std::uint32_t Eax = 0;
  std::uint32_t Ebx = 0;
  std::uint32_t Ecx = 0;
  std::uint32_t Edx = 0;
};

// One register: binary digits, grouped by ":", read up to the first other
// character. Throws Common::Error 0x530040 for a text that does not begin
// with a digit or holds more than 32 bits.
std::uint32_t ParseCpuIdRegister(std::string_view text);
// A missing register text reads as 0.
CpuIdRegisters ReadCpuIdRegisters(const ns1__HostCpuIdInfo& entry);
// The first entry of that leaf; zeros when there is none.
CpuIdRegisters ReadCpuIdLeaf(const ns1__ArrayOfHostCpuIdInfo& features, std::uint32_t leaf);

std::string GetCpuVendor(const ns1__ArrayOfHostCpuIdInfo& features);
std::string GetCpuBrand(const ns1__ArrayOfHostCpuIdInfo& features);
std::uint32_t GetCpuFamily(std::uint32_t leaf1Eax);
std::uint32_t GetCpuFamily(const ns1__ArrayOfHostCpuIdInfo& features);
std::uint32_t GetCpuModel(std::uint32_t leaf1Eax);
std::uint32_t GetCpuModel(const ns1__ArrayOfHostCpuIdInfo& features);
bool IsCpu64Bit(const ns1__ArrayOfHostCpuIdInfo& features);

CpuInfo MakeCpuInfo(const ns1__ArrayOfHostCpuIdInfo& features);

}  // namespace VirtualWareRaw
