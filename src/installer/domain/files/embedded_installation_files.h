#pragma once

// Installation files carried in the program's own resource archive; files
// extracted without a target go to temporary resources of the source.

#include <memory>
#include <string>

#include "installer/domain/files/installation_files.h"
#include "installer/domain/temporary/temporary_resources.h"

namespace EnterpriseInstaller {

class EmbeddedInstallationFiles final : public InstallationFiles {
 public:
  EmbeddedInstallationFiles() = default;

  // 0x0176000E when the archive has no such entry.
  std::unique_ptr<si_file> Open(const std::wstring& name) override;
  // Without a target, a failed extraction raises 0x01760004.
  std::wstring Extract(const std::wstring& name, rio_dir* target) override;
  void CopyTo(ProgressCallback& progress, const std::wstring& name, rio_dir* target, std::int64_t total,
              std::int64_t& copied, Common::Event& cancel) override;
  bool IsEmbedded(const std::wstring&) override { return true; }
  int GetLocationType(const std::wstring&) override { return LocationType::kEmbedded; }
  // The running program's path, whatever the name.
  std::wstring GetLocation(const std::wstring&) override;

 private:
  TemporaryResources resources_;
};

}  // namespace EnterpriseInstaller
