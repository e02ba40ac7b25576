#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

// The function symbols of one ELF file, read from its full symbol table (or the dynamic one
// when the file is stripped). The file stays mapped while the table lives.
class ElfSymbolTable {
 public:
  explicit ElfSymbolTable(const std::string& path);
  ~ElfSymbolTable();
  ElfSymbolTable(const ElfSymbolTable&) = delete;
  ElfSymbolTable& operator=(const ElfSymbolTable&) = delete;

  // The raw (mangled) name of the function holding the file-relative address `vaddr` and the
  // function's start; null when none does.
  const char* Find(std::uint64_t vaddr, std::uint64_t& start) const;

 private:
  struct Symbol {
    std::uint64_t start;
    std::uint64_t size;
    std::uint32_t name;
  };

  void Load(const unsigned char* image, std::size_t size);

  void* mapping_ = nullptr;
  std::size_t mappingSize_ = 0;
  const char* names_ = nullptr;
  std::size_t namesSize_ = 0;
  std::vector<Symbol> symbols_;
};

}  // namespace Platform
