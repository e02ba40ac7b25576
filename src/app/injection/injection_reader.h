#pragma once

// The readers of the raw block text of each source kind (injected_data.h).

#include <memory>
#include <optional>
#include <string>

#include "core/fileobj/file_object.h"

namespace Injection {

class InjectionReader {
 public:
  virtual ~InjectionReader() = default;
  InjectionReader() = default;
  InjectionReader(const InjectionReader&) = delete;
  InjectionReader& operator=(const InjectionReader&) = delete;

  // The raw block text of the file (none for the registry); raises 0x028B0001
  // when the file cannot be read, 0x028B0003 when a PE file has no usable
  // certificate table, 0x028B0004 when there is no block.
  virtual std::string ReadFrom(ri_file* file) = 0;
};

// Kind 0 reads a PE program from its certificate table and any other
// program (an ELF file here) in the marker form; kinds 1 and 2 read the
// marker form; kind 3 the registry. Another kind raises 0x028B0000.
std::unique_ptr<InjectionReader> GetInjectionReaderFor(int kind);

// The file a kind reads, opened through the file-system root: the program's
// own file for kind 0, the path for kinds 1 and 2 (required), none for kind 3.
// Raises 0x028B0001 when it cannot be opened, 0x028B0000 for another kind.
std::unique_ptr<ri_file> GetInjectionFileFor(int kind, const std::optional<std::string>& path);

}  // namespace Injection
