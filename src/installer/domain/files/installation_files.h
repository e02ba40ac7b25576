#pragma once

// The one way the installer reaches its installation files (packages, their
// ".db" copies, "resource.xml" and its translations, prerequisites), whatever
// holds them: a folder, a ZIP file, the program's own archive or the web.
// Names are relative to the root of the installation files ("ru/resource.xml")
// and are handed to the store unchanged. Every failure raises Common::Error
// (module 0x0176, installation_files_errors.h).

#include <cstdint>
#include <memory>
#include <string>

#include "core/fileobj/file_object_dir.h"
#include "core/threading/event.h"
#include "core/installer/progress_callback.h"

namespace EnterpriseInstaller {

// Answers of GetLocationType.
namespace LocationType {
inline constexpr int kEmbedded = 1;
inline constexpr int kZip = 2;
inline constexpr int kDirectory = 3;
inline constexpr int kWeb = 4;
}  // namespace LocationType

class InstallationFiles {
 public:
  InstallationFiles() = default;
  InstallationFiles(const InstallationFiles&) = delete;
  InstallationFiles& operator=(const InstallationFiles&) = delete;
  virtual ~InstallationFiles() = default;

  // The file opened for reading; never null.
  virtual std::unique_ptr<si_file> Open(const std::wstring& name) = 0;
  // The file's size in bytes, as Open(name)->Size() answers it; a source
  // whose sizes cost a request remembers them for its life.
  virtual std::uint64_t Size(const std::wstring& name) { return Open(name)->Size(); }
  // The full path of a file on disk with the file's bytes: a copy in the
  // target, or (target null) a copy or the file itself where the source keeps
  // it, valid while the source lives.
  virtual std::wstring Extract(const std::wstring& name, rio_dir* target) = 0;
  // Copies the file into the target under its own name, adding its size to
  // `copied` and reporting copied * 100 / total; raises 0x01760006 when the
  // cancel event is found signalled.
  virtual void CopyTo(ProgressCallback& progress, const std::wstring& name, rio_dir* target,
                      std::int64_t total, std::int64_t& copied, Common::Event& cancel) = 0;
  // The file comes from the program's own archive.
  virtual bool IsEmbedded(const std::wstring& name) = 0;
  // One of LocationType.
  virtual int GetLocationType(const std::wstring& name) = 0;
  // Where the file (for an empty name: the whole source) is: a path or a URL.
  virtual std::wstring GetLocation(const std::wstring& name) = 0;
};

}  // namespace EnterpriseInstaller
