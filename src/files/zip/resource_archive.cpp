#include "files/zip/resource_archive.h"

#include "core/strings/text_conversion.h"
#include "files/paths/file_system_root.h"
#include "files/zip/zip_entry_file.h"
#include "platform/files/drive_map.h"

namespace Files {

namespace {

// Opened through the file system's root (not shared: writers are kept out
// while the archive is in use). An absolute host path is given in its
// Windows form; a relative one is taken from the root's directory.
std::unique_ptr<ZipResourceArchive> OpenArchiveAt(const std::string& path) {
  const std::unique_ptr<rio_dir> root = CreateFileSystemRoot();
  if (root == nullptr) return nullptr;
  const std::wstring name = path.starts_with('/') ? Platform::HostPathToWindows(path) : Common::Utf8ToWString(path);
  std::unique_ptr<ri_file> file(root->OpenI(name.c_str(), false));
  if (file == nullptr) return nullptr;
  Common::Error error;
  std::shared_ptr<Zip::Archive> archive = Zip::Archive::Open(std::move(file), error);
  if (archive == nullptr) return nullptr;
  return std::make_unique<ZipResourceArchive>(std::move(archive));
}

}  // namespace

std::unique_ptr<si_file> ZipResourceArchive::OpenEntry(const std::wstring& path) {
  for (const Zip::CentralEntry& entry : archive_->Entries()) {
    if (entry.safeName && Zip::EntryNameMatches(entry.name, path)) return Zip::OpenEntry(archive_, entry);
  }
  return nullptr;
}

std::string ResourceDatPath(const std::string& programPath) {
  std::size_t end = programPath.size();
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
