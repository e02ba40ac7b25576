#pragma once

// The program's resource archive: the ZIP appended to the program file, or,
// only when the program carries none, the file beside it named like it with
// ".dat" (a file planted next to a downloaded program must not replace what
// the program carries).

#include "core/fileobj/resource_archive_entries.h"
#include "files/zip/zip_archive.h"

#include <memory>
#include <string>

namespace Files {

// A ZIP archive as a resource archive: entries are looked up without regard
// to ASCII case and with "\" as "/". Safe to use from several threads.
class ZipResourceArchive : public Common::ResourceArchive {
 public:
  explicit ZipResourceArchive(std::shared_ptr<Zip::Archive> archive) : archive_(std::move(archive)) {}

  // The entry opened for reading (a damaged entry carries its error), or null
  // when there is no such entry or its name would leave its folder.
  std::unique_ptr<si_file> OpenEntry(const std::wstring& path) override;

  const std::shared_ptr<Zip::Archive>& Archive() const noexcept { return archive_; }

 private:
  std::shared_ptr<Zip::Archive> archive_;
};

// The path up to its extension, then ".dat". The extension begins at the last
// "." after the last "/" ("\" does not end the search); a "." at the very
// start does not count.
std::string ResourceDatPath(const std::string& programPath);

// The archive appended to the program file, else the ".dat" file beside it;
// null when neither opens as an archive. Host paths (UTF-8).
std::unique_ptr<ZipResourceArchive> OpenResourceZip(const std::string& programPath);

}  // namespace Files
