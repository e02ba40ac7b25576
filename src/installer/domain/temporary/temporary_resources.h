#pragma once

// A temporary directory that receives entries of the program's resource
// archive.

#include <string>

#include "installer/domain/temporary/temporary_directory.h"

namespace EnterpriseInstaller {

class TemporaryResources : public TemporaryDirectory {
 public:
  TemporaryResources() = default;
  explicit TemporaryResources(const std::wstring& base) : TemporaryDirectory(base) {}

  // Extracts the entry under its own name; its full path.
  std::wstring Extract(const std::wstring& name);
  // Extracts the entry as `fileName`. A missing or unreadable entry raises
  // 0x624E20, a failed create or copy the file layer's error.
  void ExtractZipFile(const std::wstring& name, const std::wstring& fileName);
};

}  // namespace EnterpriseInstaller
