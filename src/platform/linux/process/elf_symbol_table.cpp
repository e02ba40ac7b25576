/*
 * Maps an ELF file, collects its function symbols and finds the one that covers a given address.
 * The constructor does all the loading, and any failure simply leaves the table empty, so Find
 * returns null. Load checks every offset and count from the file against the mapped size before
 * using it. Symbols keep only offsets into the mapped string table, so names returned by Find are
 * valid only as long as the table object.
 */
#include "platform/linux/process/elf_symbol_table.h"

#include <algorithm>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {
namespace {

// Whether [offset, offset + count * unit) lies inside a file of `size` bytes.
bool InFile(std::uint64_t offset, std::uint64_t count, std::uint64_t unit, std::size_t size) {
  if (offset > size)
    return false;
  // Divides instead of multiplying, so a huge count can't overflow. With size 100, offset 40 and
  // unit 24, 60 / 24 allows 2 entries.
  return unit == 0 || count <= (size - offset) / unit;
}

bool IsFunction(const Elf64_Sym& symbol) {
  const unsigned type = ELF64_ST_TYPE(symbol.st_info);
  // Undefined symbols are imports whose code lies in another file.
  return (type == STT_FUNC || type == STT_GNU_IFUNC) && symbol.st_shndx != SHN_UNDEF &&
         symbol.st_value != 0;
}

}  // namespace

ElfSymbolTable::ElfSymbolTable(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return;
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
    void* mapping = ::mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ,
                           MAP_PRIVATE, fd, 0);
    if (mapping != MAP_FAILED) {
      mapping_ = mapping;
      mappingSize_ = static_cast<std::size_t>(status.st_size);
    }
  }
  ::close(fd);
  if (mapping_)
    Load(static_cast<const unsigned char*>(mapping_), mappingSize_);
}

ElfSymbolTable::~ElfSymbolTable() {
  if (mapping_)
    ::munmap(mapping_, mappingSize_);
}

void ElfSymbolTable::Load(const unsigned char* image, std::size_t size) {
  // Only 64-bit little-endian files are read. The size test comes first because the other tests
  // read bytes of the header.
  if (size < sizeof(Elf64_Ehdr) || std::memcmp(image, ELFMAG, SELFMAG) != 0 ||
      image[EI_CLASS] != ELFCLASS64 || image[EI_DATA] != ELFDATA2LSB)
    return;
  Elf64_Ehdr header;
  // Structures are copied out because offsets given by the file need not be aligned.
  std::memcpy(&header, image, sizeof(header));
  if (header.e_shentsize != sizeof(Elf64_Shdr) ||
      !InFile(header.e_shoff, header.e_shnum, sizeof(Elf64_Shdr), size))
    return;
  // The index must be below e_shnum; only the section table as a whole has been checked.
  auto section = [&](std::size_t index) {
    Elf64_Shdr shdr;
    std::memcpy(&shdr, image + header.e_shoff + index * sizeof(Elf64_Shdr), sizeof(shdr));
    return shdr;
  };

  // Prefer the full table: the dynamic one lacks local and hidden functions.
  std::size_t chosen = header.e_shnum;
  for (std::size_t i = 0; i < header.e_shnum; ++i) {
    const Elf64_Word type = section(i).sh_type;
    // chosen equal to e_shnum means nothing found yet, so a dynamic table is taken only then,
    // while a full table replaces it.
    if (type == SHT_SYMTAB || (type == SHT_DYNSYM && chosen == header.e_shnum))
      chosen = i;
  }
  if (chosen == header.e_shnum)
    return;
  const Elf64_Shdr table = section(chosen);
  if (table.sh_link >= header.e_shnum || table.sh_entsize != sizeof(Elf64_Sym) ||
      !InFile(table.sh_offset, table.sh_size / sizeof(Elf64_Sym), sizeof(Elf64_Sym), size))
    return;
  // For a symbol table, sh_link is the index of the section that holds its names.
  const Elf64_Shdr strings = section(table.sh_link);
  if (strings.sh_type != SHT_STRTAB || !InFile(strings.sh_offset, strings.sh_size, 1, size))
    return;
  names_ = reinterpret_cast<const char*>(image + strings.sh_offset);
  namesSize_ = strings.sh_size;

  const std::size_t count = table.sh_size / sizeof(Elf64_Sym);
  symbols_.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    Elf64_Sym symbol;
    std::memcpy(&symbol, image + table.sh_offset + i * sizeof(Elf64_Sym), sizeof(symbol));
    if (IsFunction(symbol) && symbol.st_name < namesSize_)
      symbols_.push_back({symbol.st_value, symbol.st_size, symbol.st_name});
  }
  // Find searches by halves and needs this order.
  std::sort(symbols_.begin(), symbols_.end(),
            [](const Symbol& a, const Symbol& b) { return a.start < b.start; });
}

const char* ElfSymbolTable::Find(std::uint64_t vaddr, std::uint64_t& start) const {
  // Finds the first symbol that starts after vaddr; the one before it is the candidate. With a
  // symbol at 0x1000 of size 0x20 and the next at 0x1040, 0x1010 belongs to the first, while
  // 0x1030 lies in the gap and gives null.
  auto after = std::upper_bound(symbols_.begin(), symbols_.end(), vaddr,
                                [](std::uint64_t value, const Symbol& s) { return value < s.start; });
  if (after == symbols_.begin())
    return nullptr;
  const Symbol& symbol = *(after - 1);
  // A symbol without size (hand-written assembly) claims everything up to the next one.
  if (symbol.size != 0 && vaddr - symbol.start >= symbol.size)
    return nullptr;
  const char* name = names_ + symbol.name;
  // The name must end inside the string table, or a reader would run past it.
  if (!std::memchr(name, '\0', namesSize_ - symbol.name) || *name == '\0')
    return nullptr;
  start = symbol.start;
  return name;
}

}  // namespace Platform
