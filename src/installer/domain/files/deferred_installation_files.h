#pragma once

// A source made on first use by a factory (the web source at the default
// address, which needs the network only when a file is really missing). A
// failing factory is called again on the next use.

#include <functional>
#include <memory>
#include <string>

#include "installer/domain/files/installation_files.h"

namespace EnterpriseInstaller {

class DeferredInstallationFiles final : public InstallationFiles {
 public:
  using Factory = std::function<std::shared_ptr<InstallationFiles>()>;

  explicit DeferredInstallationFiles(Factory factory) : factory_(std::move(factory)) {}

  std::unique_ptr<si_file> Open(const std::wstring& name) override { return Inner().Open(name); }
  std::uint64_t Size(const std::wstring& name) override { return Inner().Size(name); }
  std::wstring Extract(const std::wstring& name, rio_dir* target) override { return Inner().Extract(name, target); }
  void CopyTo(ProgressCallback& progress, const std::wstring& name, rio_dir* target, std::int64_t total,
              std::int64_t& copied, Common::Event& cancel) override {
    Inner().CopyTo(progress, name, target, total, copied, cancel);
  }
  bool IsEmbedded(const std::wstring& name) override { return Inner().IsEmbedded(name); }
  int GetLocationType(const std::wstring& name) override { return Inner().GetLocationType(name); }
  std::wstring GetLocation(const std::wstring& name) override { return Inner().GetLocation(name); }

 private:
  // A factory that returns no source raises 0x624E20.
  InstallationFiles& Inner();

  Factory factory_;
  std::shared_ptr<InstallationFiles> inner_;
};

}  // namespace EnterpriseInstaller
