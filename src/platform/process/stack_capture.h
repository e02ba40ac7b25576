#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Stack capture and code-address lookup (the debug-help stand-in): return addresses of the
// calling thread, and for each the module, the function symbol and the displacement.
namespace Platform {

// What is known of one code address.
struct StackFrameInfo {
  std::uint64_t address = 0;
  // Where the module is loaded, and its file name without folders.
  std::uint64_t moduleBase = 0;
  std::string moduleName;
  // The demangled name of the function holding the address (empty when unknown), and the
  // address's distance from the function's start.
  std::string symbol;
  std::uint64_t displacement = 0;
  // Source position; line tables are not read here, so these stay empty.
  std::string sourceFile;
  std::uint32_t line = 0;
};

// The most frames CaptureStackAddresses reports.
inline constexpr std::size_t kMaxCapturedFrames = 256;

// Writes the return addresses of the calling thread's stack, innermost first: entry 0 lies in
// the function that called this one, unless `skip` further frames are dropped. Returns the
// count written (at most maxFrames and kMaxCapturedFrames).
std::size_t CaptureStackAddresses(std::uint64_t* addresses, std::size_t maxFrames,
                                  std::size_t skip) noexcept;

// Describes a return address (the symbol is that of the call just before it). False when the
// address lies in no loaded module; `info` is then left with the address only.
bool DescribeReturnAddress(std::uint64_t address, StackFrameInfo& info);

}  // namespace Platform
