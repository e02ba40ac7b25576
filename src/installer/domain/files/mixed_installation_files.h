#pragma once

// Several sources asked in order: a name is served by the first source that
// delivers it, and from then on by that source only (a file the program
// carries is never fetched from the web).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "installer/domain/files/installation_files.h"

namespace EnterpriseInstaller {

class MixedInstallationFiles final : public InstallationFiles {
 public:
  MixedInstallationFiles() = default;

  void Add(std::shared_ptr<InstallationFiles> source);

  // An unrouted name that no source delivers raises 0x01760004; a source's
  // own error is passed over silently.
  std::unique_ptr<si_file> Open(const std::wstring& name) override;
  std::uint64_t Size(const std::wstring& name) override;
  std::wstring Extract(const std::wstring& name, rio_dir* target) override;
  void CopyTo(ProgressCallback& progress, const std::wstring& name, rio_dir* target, std::int64_t total,
              std::int64_t& copied, Common::Event& cancel) override;
  // An empty name is answered by the first source (false without sources);
  // an unrouted name is opened first to route it.
  bool IsEmbedded(const std::wstring& name) override;
  // As IsEmbedded, but without sources 0x01760001 for any name.
  int GetLocationType(const std::wstring& name) override;
  std::wstring GetLocation(const std::wstring& name) override;

 private:
  // The source that served the name, routing it with Open when needed.
  InstallationFiles& Routed(const std::wstring& name);
  template <class Call>
  auto Route(const std::wstring& name, Call call);

  std::vector<std::shared_ptr<InstallationFiles>> sources_;
  std::map<std::wstring, std::shared_ptr<InstallationFiles>> routes_;
};

}  // namespace EnterpriseInstaller
