/*
 * Collects the return addresses of the calling thread's stack and describes a single address by
 * module, symbol and offset. CaptureStackAddresses only stores numbers; DescribeReturnAddress does
 * the costly part, walking the loaded modules with FindModule, then asking the module's cached
 * symbol table for the function. Symbol tables work with addresses relative to the module's load
 * bias, so the bias is taken off before the search and added back for the displacement.
 */
#include "platform/process/stack_capture.h"

#include <cstdlib>
#include <cxxabi.h>
#include <execinfo.h>
#include <link.h>
#include <limits.h>
#include <map>
#include <memory>
#include <mutex>
#include <unistd.h>

#include "platform/linux/process/elf_symbol_table.h"
#include "platform/files/path_system.h"

namespace Platform {
namespace {

struct ModuleLookup {
  std::uint64_t address = 0;
  bool found = false;
  std::uint64_t bias = 0;
  std::uint64_t base = 0;
  std::string path;
};

// Callback of dl_iterate_phdr: returning 0 moves on to the next module, and 1 ends the walk and
// becomes its result.
int FindModule(dl_phdr_info* info, std::size_t, void* data) {
  auto* lookup = static_cast<ModuleLookup*>(data);
  std::uint64_t lowest = UINT64_MAX;
  bool inside = false;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD)
      continue;
    const std::uint64_t start = info->dlpi_addr + segment.p_vaddr;
    lowest = std::min<std::uint64_t>(lowest, start);
    // Comparing the offset into the segment avoids computing start + p_memsz, which could
    // overflow.
    if (lookup->address >= start && lookup->address - start < segment.p_memsz)
      inside = true;
  }
  if (!inside)
    return 0;
  lookup->found = true;
  lookup->bias = info->dlpi_addr;
  // Rounded down to a 4 KiB boundary: a lowest segment at 0x401234 gives the base 0x401000.
  lookup->base = lowest & ~std::uint64_t{0xFFF};
  lookup->path = info->dlpi_name ? info->dlpi_name : "";
  return 1;
}

std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Demangle(const char* name) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(name);
}

// Symbol tables stay loaded for the process: every stack trace walks the same few modules.
const ElfSymbolTable& SymbolsOf(const std::string& path) {
  static std::mutex mutex;
  // Never deleted, so the references handed out stay valid even while static objects are destroyed
  // at exit.
  static auto* tables = new std::map<std::string, std::unique_ptr<ElfSymbolTable>>();
  std::lock_guard lock(mutex);
  auto& table = (*tables)[path];
  if (!table)
    table = std::make_unique<ElfSymbolTable>(path);
  return *table;
}

}  // namespace

// Must not be inlined: __builtin_return_address(0) has to point into the direct caller for skip to
// count from there. With skip 0 the caller comes first, with skip 1 the caller's caller.
__attribute__((noinline)) std::size_t CaptureStackAddresses(std::uint64_t* addresses,
                                                             std::size_t maxFrames,
                                                             std::size_t skip) noexcept {
  if (!addresses || maxFrames == 0)
    return 0;
  void* frames[kMaxCapturedFrames];
  const auto captured =
      static_cast<std::size_t>(::backtrace(frames, static_cast<int>(kMaxCapturedFrames)));
  // The frames before our own return address belong to this function and whatever stands in
  // for backtrace (a sanitizer's interceptor adds one).
  void* const ownReturn = __builtin_return_address(0);
  // Used when our return address is not among the frames: only frame 0 is then left out.
  std::size_t first = 1;
  for (std::size_t i = 0; i < captured; ++i) {
    if (frames[i] == ownReturn) {
      first = i;
      break;
    }
  }
  std::size_t written = 0;
  for (std::size_t i = first + skip; i < captured && written < maxFrames; ++i)
    addresses[written++] = reinterpret_cast<std::uintptr_t>(frames[i]);
  return written;
}

bool DescribeReturnAddress(std::uint64_t address, StackFrameInfo& info) {
  info = StackFrameInfo{};
  info.address = address;
  if (address == 0)
    return false;
  // The return address may already be past the end of a function that ends in a call.
  const std::uint64_t callSite = address - 1;
  ModuleLookup module;
  module.address = callSite;
  if (!::dl_iterate_phdr(&FindModule, &module) || !module.found)
    return false;
  // The loader gives the main program an empty name, so its path comes from elsewhere.
  const std::string path = module.path.empty() ? GetProgramPath() : module.path;
  info.moduleBase = module.base;
  info.moduleName = FileNameOf(path);
  std::uint64_t start = 0;
  if (const char* name = SymbolsOf(path).Find(callSite - module.bias, start)) {
    info.symbol = Demangle(name);
    // Measured from the return address, not the call site. With bias 0x7000, start 0x120 and
    // address 0x7135, the search uses 0x134 and the displacement is 0x15.
    info.displacement = address - (start + module.bias);
  }
  return true;
}

}  // namespace Platform
