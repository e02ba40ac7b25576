#pragma once

// The directory object of the local and network file system, through which
// every file of the program is reached (CreateFileSystemRoot gives one on the
// current directory). It makes the Windows calls of the directories:
// opening, creating, removing, renaming and linking entries, attributes,
// drive and volume facts, links, and listings (winnt_dir_iterator.h).
//
// Each call runs under the directory's substitute token when it has one
// (files/paths/token_substitution.h). The pending error is the outcome of the
// latest operation: an earlier failure does not block later calls.
//
// Paths: a child name is resolved against the directory's path
// (files/paths/path_names.h) and given to the system in its long form ("\\?\C:\x",
// "\\?\UNC\server\share\x"). Failures carry the call's name as "function"
// and the long path as "path" (files/paths/path_errors.h); a name that does not
// resolve records the operation's own code without a cause.

#include "files/win32/win32_dir.h"

#include <cstdint>
#include <memory>
#include <string>

class winnt_dir final : public win32_dir {
 public:
  class iterator;
  class share_iterator;
  class volume_self_iterator;

  winnt_dir(std::wstring path, SubstituteToken token) : win32_dir(std::move(path), std::move(token)) {}
  ~winnt_dir() override { EnableNotification(nullptr); }

  // Not examined on disk: the directory may not exist yet.
  rio_dir* OpenWin32Dir(const wchar_t* path) override;
  Platform::HANDLE OpenFile(const wchar_t* name, access_rights* rights, std::uint32_t access,
                            std::uint32_t shareMode, std::uint32_t disposition,
                            std::uint32_t flagsAndAttributes) override;
  bool CompareNames(const wchar_t* a, const wchar_t* b, std::uint32_t count) override;
  Platform::HANDLE OpenNotification() override;

  // 149: the temporary directory; others as win32_dir.
  rio_dir* OpenSpecialDir(std::uint32_t id) override;
  // Listings: null on failure; a listing without entries is an iterator
  // that already holds 0x40002.
  std::unique_ptr<i_dir::iterator> GetIterator(const file_identifier* identifier) override;
  std::unique_ptr<i_dir::iterator> GetIterator(const wchar_t* name) override;
  std::unique_ptr<i_dir::iterator> GetIterator() override;
  std::unique_ptr<i_dir::iterator> GetSelfIterator() override;
  int CompareIdentifiers(const file_identifier* a, const file_identifier* b) override;
  // The drive type code of the directory's volume.
  std::uint32_t GetType() override;
  void GetDriveSize(std::uint64_t& total, std::uint64_t& free, std::uint64_t& available) override;
  void GetVolumeLabel(wchar_t* buffer, std::uint32_t size) override;
  std::pair<std::unique_ptr<i_dir>, std::unique_ptr<file_identifier>> ResolveSymLinks(
      const file_identifier* identifier, bool flag) override;

  void Remove(const wchar_t* name) override;
  // An existing target is replaced.
  void Rename(const wchar_t* oldName, const wchar_t* newName) override;
  void CreateHardLink(const wchar_t* link, const wchar_t* existing) override;
  // Makes a directory junction at `link` pointing to `target`.
  void CreateSymLink(const wchar_t* link, const wchar_t* target) override;
  void CreateDir(const wchar_t* name, access_rights* rights) override;
  void RemoveDir(const wchar_t* name) override;
  void SetDOSAttributes(const wchar_t* name, std::uint32_t attributes) override;
  // The DACL of the rights' descriptor (files/winnt/winnt_dir_security.h for the
  // whole security of an entry).
  void SetAccessRights(const wchar_t* name, access_rights* rights) override;

  std::uint32_t GetSectorSize() override;

  // "STME", "PDRN", "CMPR", "GFST", "GWST", "SRSQ", "GMIT", "BKUP", "RSTR",
  // "USNJ", "FREI";
  // others as win32_dir.
  void IOCTL(ioctl_request& request) override;

 private:
  // The long path of a child name; false when it does not resolve.
  bool LongPath(const wchar_t* name, bool streams, bool wildcards, std::wstring& path) const;
  // The long path of the directory itself, with its trailing "\".
  bool OwnPath(std::wstring& path) const;
  // The same, recording the plain error `invalidCode` when the path does not resolve.
  bool OwnPathOr(std::wstring& path, Common::ErrorLocation location, std::uint32_t invalidCode);
  bool LongPathOr(const wchar_t* name, bool streams, bool wildcards, std::wstring& path,
                  Common::ErrorLocation location, std::uint32_t invalidCode);
  // Starts the token scope; false (the scope's error recorded) when it failed.
  bool EnterScope(TokenSubstitutionExecutor& scope);
  // The volume root of the own path, or empty.
  std::wstring VolumePath(const std::wstring& ownPath);
  // A listing of the long path (winnt_dir_iterator.h), inspected: a failure
  // other than the end moves to this directory and gives null.
  std::unique_ptr<i_dir::iterator> MakeIterator(const std::wstring& longPath);
  std::unique_ptr<i_dir::iterator> Inspect(std::unique_ptr<i_dir::iterator> iterator);
  // Makes and checks the rights' attributes; false (error recorded, nothing
  // left to release) when they cannot be used. A refused set is reported as
  // the failed call "GetSecurityAttributes" or, with `plain`, as a plain
  // "Access to the file is denied.".
  bool PrepareRights(access_rights* rights, const Platform::SECURITY_ATTRIBUTES*& attributes, bool plain);
  // Records the security of an entry just made (the rights' descriptor, else
  // the default); false (last error set) when explicit security could not
  // be recorded.
  bool SecureNewEntry(const std::wstring& path, const Platform::SECURITY_ATTRIBUTES* attributes);
  void SetSecurity(ioctl_request& request);
  void SetTimesByName(ioctl_request& request);
  void PendingRename(ioctl_request& request);
  void CompressSelf(ioctl_request& request);
  void FileSystemName(ioctl_request& request);
  void MaskIterator(ioctl_request& request);
  // The long path of the entry a backup or restore names (the directory
  // itself for null), without a trailing separator; a name that leaves the
  // directory records the plain `invalidCode`.
  bool EntryPath(const wchar_t* name, std::wstring& path, std::uint32_t invalidCode);
  void Backup(ioctl_request& request);
  void Restore(ioctl_request& request);
  // "USNJ" and "FREI": a journal object over the directory's volume.
  void OpenVolumeObject(ioctl_request& request);
};
