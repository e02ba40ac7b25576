#pragma once

// Installation files inside a ZIP file, opened at construction and held open
// while the source lives; files extracted without a target go to a temporary
// folder of its own.

#include <memory>
#include <string>

#include "installer/domain/files/installation_files.h"
#include "installer/domain/temporary/temporary_directory.h"

namespace EnterpriseInstaller {

class ZipInstallationFiles final : public InstallationFiles {
 public:
  // Raises 0x0176000C when the file cannot be opened, 0x0176000D when it is
  // not a readable ZIP archive.
  explicit ZipInstallationFiles(const std::wstring& path);

  // 0x0176000E when there is no such entry.
  std::unique_ptr<si_file> Open(const std::wstring& name) override;
  std::wstring Extract(const std::wstring& name, rio_dir* target) override;
  void CopyTo(ProgressCallback& progress, const std::wstring& name, rio_dir* target, std::int64_t total,
              std::int64_t& copied, Common::Event& cancel) override;
  bool IsEmbedded(const std::wstring&) override { return false; }
  int GetLocationType(const std::wstring&) override { return LocationType::kZip; }
  // The ZIP file's path, whatever the name.
  std::wstring GetLocation(const std::wstring&) override { return path_; }

 private:
  std::wstring path_;
  TemporaryDirectory temporary_;
  std::unique_ptr<si_dir> zip_;
};

}  // namespace EnterpriseInstaller
