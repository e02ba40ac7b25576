#pragma once

// The installation files on a download server, below a base URL, fetched
// file by file as they are needed. Extract checks the file against the
// ".md5" sum the server keeps beside it (32 hexadecimal digits in either
// case; a missing or short sum leaves the file unverified), digesting the
// bytes as they arrive; CopyTo does not check. Only sizes are remembered (a
// run asks for them more than once); every other call makes a new request,
// though requests to one host share its connection.

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "installer/domain/files/installation_files.h"
#include "installer/domain/retry/query_retry.h"
#include "installer/domain/temporary/temporary_directory.h"
#include "installer/domain/web/web_file.h"

namespace EnterpriseInstaller {

class WebInstallationFiles : public InstallationFiles {
 public:
  // base: the base URL as it is used (placeholders already filled in); an
  // empty CA path turns verification of the server off.
  WebInstallationFiles(const std::wstring& base, const std::string& caPath, std::shared_ptr<QueryRetry> retry);

  std::unique_ptr<si_file> Open(const std::wstring& name) override;
  std::uint64_t Size(const std::wstring& name) override;
  std::wstring Extract(const std::wstring& name, rio_dir* target) override;
  void CopyTo(ProgressCallback& progress, const std::wstring& name, rio_dir* target, std::int64_t total,
              std::int64_t& copied, Common::Event& cancel) override;
  bool IsEmbedded(const std::wstring&) override { return false; }
  int GetLocationType(const std::wstring&) override { return LocationType::kWeb; }
  std::wstring GetLocation(const std::wstring& name) override;

  // Downloads the whole file into the target; the transfer's error (empty on
  // success). Raises only when the file cannot be opened (0x0176001B). With
  // a digest, the bytes are digested as they arrive (see WebFile::Download).
  Common::Error DownloadTo(const std::wstring& name, ro_file& target, Common::Md5* digest = nullptr);

 private:
  std::unique_ptr<WebFile> OpenWith(const std::wstring& name, std::shared_ptr<QueryRetry> retry,
                                    WebFile::Opening opening = WebFile::Opening::kToRead);
  std::string ExpectedSum(const std::wstring& name);

  std::wstring base_;
  TemporaryDirectory temporary_;
  std::string caPath_;
  std::shared_ptr<QueryRetry> retry_;
  std::mutex sizesLock_;
  std::map<std::wstring, std::uint64_t> sizes_;
};

// The base URL with the first "{version}" replaced by the program's version
// and the first "{bitness}" by "x64".
std::wstring SubstituteBasePlaceholders(std::wstring base);

}  // namespace EnterpriseInstaller
