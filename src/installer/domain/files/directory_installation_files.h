#pragma once

// Installation files in a folder, opened at construction. Extract without a
// target reads the file in place.

#include <memory>
#include <string>

#include "installer/domain/files/installation_files.h"

namespace EnterpriseInstaller {

class DirectoryInstallationFiles final : public InstallationFiles {
 public:
  // Raises 0x01760002 when the folder object cannot be made.
  explicit DirectoryInstallationFiles(const std::wstring& path);

  // 0x01760003 when the file cannot be opened.
  std::unique_ptr<si_file> Open(const std::wstring& name) override;
  // Without a target: the file's path in the folder, not checked on disk.
  std::wstring Extract(const std::wstring& name, rio_dir* target) override;
  void CopyTo(ProgressCallback& progress, const std::wstring& name, rio_dir* target, std::int64_t total,
              std::int64_t& copied, Common::Event& cancel) override;
  bool IsEmbedded(const std::wstring&) override { return false; }
  int GetLocationType(const std::wstring&) override { return LocationType::kDirectory; }
  // The folder's path for an empty name, else the file's path in it.
  std::wstring GetLocation(const std::wstring& name) override;

 private:
  std::unique_ptr<rio_dir> dir_;
};

}  // namespace EnterpriseInstaller
