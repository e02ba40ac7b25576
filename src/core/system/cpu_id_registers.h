#pragma once

#include <cstdint>

namespace Common {

// Processor identification values of a host, in the order EAX, EBX, ECX, EDX.
struct CpuIdRegisters {
  CpuIdRegisters(std::uint32_t eax, std::uint32_t ebx, std::uint32_t ecx, std::uint32_t edx)
      : eax(eax), ebx(ebx), ecx(ecx), edx(edx) {}

  std::uint32_t eax;
  std::uint32_t ebx;
  std::uint32_t ecx;
  std::uint32_t edx;
};

}  // namespace Common
