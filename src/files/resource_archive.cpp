/*
 * Opens the zip archive with a program's resources, trying the program file itself first and then
 * the ".dat" file beside it, and opens entries of it by name. A file that cannot be opened and one
 * that cannot be read as an archive both give null, without the reason.
 */
#include "files/resource_archive.h"

#include "files/zip_entry_file.h"
#include "files/zip_host_file.h"

namespace Files {

namespace {

std::unique_ptr<ZipResourceArchive> OpenArchiveAt(const std::string& path) {
  std::unique_ptr<ri_file> file = Zip::OpenHostFile(path);
  if (file == nullptr) return nullptr;
  Common::Error error;
  std::shared_ptr<Zip::Archive> archive = Zip::Archive::Open(std::move(file), error);
  if (archive == nullptr) return nullptr;
  return std::make_unique<ZipResourceArchive>(std::move(archive));
}

}  // namespace

std::unique_ptr<si_file> ZipResourceArchive::OpenEntry(const std::wstring& path) {
  // The first match in the order of Entries wins.
  for (const Zip::CentralEntry& entry : archive_->Entries()) {
    if (Zip::EntryNameMatches(entry.name, path)) return Zip::OpenEntry(archive_, entry);
  }
  return nullptr;
}

std::string ResourceDatPath(const std::string& programPath) {
  std::size_t end = programPath.size();
  // "/opt/app.bin" gives "/opt/app.dat". The search stops at "/", so the dot in "/opt.d/app" is
  // not taken for an extension and the result is "/opt.d/app.dat".
  for (std::size_t i = programPath.size(); i-- > 0;) {
    if (programPath[i] == '/') break;
    if (programPath[i] == '.') {
      if (i > 0) end = i;
      break;
    }
  }
  return programPath.substr(0, end) + ".dat";
}

std::unique_ptr<ZipResourceArchive> OpenResourceZip(const std::string& programPath) {
  if (programPath.empty()) return nullptr;
  if (auto archive = OpenArchiveAt(programPath)) return archive;
  return OpenArchiveAt(ResourceDatPath(programPath));
}

}  // namespace Files
