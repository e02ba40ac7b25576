#pragma once

// Directories of the file-object model and their listings. Like the files of
// core/fileobj/file_object.h, directories never throw: an operation records its
// outcome as the pending error (success leaves none, failure replaces it),
// and a failed open answers null.
//
// Ownership: an opened file or directory is a new object owned by the caller
// (delete it; results are raw pointers so that each kind of directory can
// answer with its own kind of file and directory). Iterators and identifiers
// are handed out as unique_ptr. An identifier or iterator is meaningful only
// to the directory it came from and its re-openings.

#include "core/fileobj/file_object.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace Platform {
struct SECURITY_ATTRIBUTES;
}

class i_dir;
class si_dir;
class ri_dir;
class ro_dir;
class rio_dir;

// Type codes of entries and directories (i_dir::GetType, iterator::GetType).
// Codes below 128 are files, 128 and above containers.
namespace FileType {
inline constexpr std::uint32_t kFile = 0;
inline constexpr std::uint32_t kFileLink = 5;  // a file reached through a symbolic link or DFS
inline constexpr std::uint32_t kShortcut = 6;
inline constexpr std::uint32_t kDirectory = 128;
inline constexpr std::uint32_t kFloppyDrive = 129;
inline constexpr std::uint32_t kRemovableDrive = 130;
inline constexpr std::uint32_t kFixedDrive = 131;
inline constexpr std::uint32_t kRemoteDrive = 132;
inline constexpr std::uint32_t kCdRomDrive = 133;
inline constexpr std::uint32_t kRamDisk = 136;
inline constexpr std::uint32_t kOtherDrive = 137;  // also the default type of a directory
inline constexpr std::uint32_t kComputer = 138;
inline constexpr std::uint32_t kNetwork = 139;
inline constexpr std::uint32_t kNetworkServer = 141;
inline constexpr std::uint32_t kNetworkShare = 142;
inline constexpr std::uint32_t kDocuments = 147;
inline constexpr std::uint32_t kJunction = 150;
inline constexpr std::uint32_t kDirectoryLink = 151;
inline constexpr std::uint32_t kClusterSharedVolume = 154;
}  // namespace FileType

// Ids of OpenSpecialDir.
namespace SpecialDir {
inline constexpr std::uint32_t kComputer = 138;
inline constexpr std::uint32_t kCommonAppData = 143;
inline constexpr std::uint32_t kAppData = 144;
inline constexpr std::uint32_t kTemp = 149;
}  // namespace SpecialDir

// Security for creating and changing entries: makes the attributes, checks
// them, and frees them. A null provider means default security.
class access_rights {
 public:
  virtual ~access_rights() = default;
  // Null when the attributes cannot be made.
  virtual const Platform::SECURITY_ATTRIBUTES* Create() = 0;
  // 0, or the Win32 error that makes them unusable.
  virtual std::uint32_t Prepare(const Platform::SECURITY_ATTRIBUTES* attributes) = 0;
  virtual void Release(const Platform::SECURITY_ATTRIBUTES* attributes) = 0;
};

// Receives change notifications of a directory; reference counted (the
// directory holds a reference while notification is enabled).
class notify_sink {
 public:
  // Called on a notification thread with a freshly opened object on the
  // changed directory.
  virtual void OnChange(i_dir* changed) = 0;

  void AddRef() noexcept { references_.fetch_add(1, std::memory_order_relaxed); }
  void Release() noexcept {
    if (references_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }

 protected:
  virtual ~notify_sink() = default;

 private:
  std::atomic<std::uint32_t> references_{1};
};

// A readable directory: opens files for reading and sub-directories, lists
// its entries. Names and paths are NUL-terminated UTF-16 texts.
class i_dir : public virtual file_object {
 public:
  class iterator;

  // Opens a file for reading. Shared: others may read, write and delete it
  // meanwhile; not shared: others may only read it.
  virtual si_file* OpenI(const file_identifier* identifier, bool shared) = 0;
  virtual si_file* OpenI(iterator* entry, bool shared) = 0;
  virtual si_file* OpenI(const wchar_t* name, bool shared) = 0;
  virtual i_dir* OpenDir(const file_identifier* identifier) = 0;
  virtual i_dir* OpenDir(iterator* entry) = 0;
  virtual i_dir* OpenDir(const wchar_t* name) = 0;
  // Opens the directory that holds the last element of a path and moves
  // `path` to that element (after the last "/", "\" or ":"); a path without
  // one opens this directory itself and leaves `path` alone.
  virtual i_dir* OpenParentDir(const wchar_t*& path) = 0;
  // A writable object on the same directory. Default: null, no error.
  virtual rio_dir* OpenWritable();
  // Default: null, "The operation is not supported.".
  virtual i_dir* OpenSpecialDir(std::uint32_t id);

  // An iterator on the entry the identifier or name names, on the first
  // entry, or on the directory itself; null on failure.
  virtual std::unique_ptr<iterator> GetIterator(const file_identifier* identifier) = 0;
  virtual std::unique_ptr<iterator> GetIterator(const wchar_t* name) = 0;
  virtual std::unique_ptr<iterator> GetIterator() = 0;
  virtual std::unique_ptr<iterator> GetSelfIterator() = 0;

  // The operating-system path; empty when there is none (the default).
  virtual std::wstring GetSystemPath();
  // 0 the same directory, 1 the other lies inside this one, 2 otherwise
  // (also for a null other).
  virtual int GetRelation(i_dir* other) = 0;
  // 0 when both name the same entry.
  virtual int CompareIdentifiers(const file_identifier* a, const file_identifier* b) = 0;
  // The type code of the directory itself. Default: 137.
  virtual std::uint32_t GetType();
  // Sizes of the volume in bytes. Default: zeros, not supported.
  virtual void GetDriveSize(std::uint64_t& total, std::uint64_t& free, std::uint64_t& available);
  // The volume label into a buffer of `size` characters. Default: an empty
  // text when there is room, not supported.
  virtual void GetVolumeLabel(wchar_t* buffer, std::uint32_t size);
  virtual bool IsPathSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }
  virtual wchar_t GetPathSeparator() { return L'\\'; }
  virtual bool IsNative() { return false; }
  // Reports changes of the entries to the sink until called with null.
  // Default: not supported.
  virtual void EnableNotification(notify_sink* sink);
  // Re-arms notification after a change was reported. Default: nothing.
  virtual void ResumeNotification() {}
  // The directory where the entry (or, for null, this directory) really
  // lives, and its identifier there. Default: this directory re-opened and a
  // clone of the identifier.
  virtual std::pair<std::unique_ptr<i_dir>, std::unique_ptr<file_identifier>> ResolveSymLinks(
      const file_identifier* identifier, bool flag);
};

// What a listing tells about the entry it stands on. While the iterator holds
// an error, its getters answer their empty values.
class i_dir::iterator : public virtual file_object {
 public:
  // Moves to the next entry; past the last one records "The end of the file
  // has been reached." (0x40002).
  virtual void Next() = 0;
  virtual std::unique_ptr<file_identifier> GetIdentifier() = 0;
  // Texts stay valid until the next Next; null means none.
  virtual const wchar_t* GetName() = 0;
  virtual const wchar_t* GetShortName() { return nullptr; }
  virtual const wchar_t* GetDisplayName() { return GetName(); }
  virtual std::uint64_t GetSize() = 0;
  virtual std::uint64_t GetAllocationSize() { return GetSize(); }
  virtual std::uint32_t GetType() = 0;
  // Milliseconds since 1970-01-01 UTC; 0 unknown.
  virtual std::int64_t GetModificationTime() { return 0; }
  virtual std::int64_t GetChangeTime() { return 0; }
  virtual std::int64_t GetCreationTime() { return 0; }
  virtual std::int64_t GetAccessTime() { return 0; }
  // Windows attribute bits.
  virtual std::uint32_t GetAttributes() { return 0xFFFFFFFF; }
  virtual std::uint32_t GetUnixPermissions() { return 0xFFFFFFFF; }
  virtual bool IsHidden() { return false; }
  virtual std::uint32_t GetUnixOwner() { return 0xFFFFFFFF; }
  virtual std::uint32_t GetUnixGroup() { return 0xFFFFFFFF; }
  // The owner as SID text.
  virtual const wchar_t* GetOwner() { return nullptr; }
  virtual std::uint32_t GetLinkCount() { return 1; }
  // 0 no, 1 unknown, 2 yes.
  virtual int HasChildren() { return 1; }
  virtual std::uint64_t InodeId() { return 0; }
  // The target of a symbolic link or junction.
  virtual const wchar_t* GetLinkTarget() { return nullptr; }
};

// A directory whose files have sizes; opens directories of its own kind.
class si_dir : public virtual i_dir {
 public:
  si_dir* OpenDir(const file_identifier* identifier) override = 0;
  si_dir* OpenDir(iterator* entry) override = 0;
  si_dir* OpenDir(const wchar_t* name) override = 0;
  si_dir* OpenParentDir(const wchar_t*& path) override = 0;
  si_dir* OpenSpecialDir(std::uint32_t id) override;
};

// A directory whose files can be read at any position.
class ri_dir : public virtual si_dir {
 public:
  ri_file* OpenI(const file_identifier* identifier, bool shared) override = 0;
  ri_file* OpenI(iterator* entry, bool shared) override = 0;
  ri_file* OpenI(const wchar_t* name, bool shared) override = 0;
  ri_dir* OpenDir(const file_identifier* identifier) override = 0;
  ri_dir* OpenDir(iterator* entry) override = 0;
  ri_dir* OpenDir(const wchar_t* name) override = 0;
  ri_dir* OpenParentDir(const wchar_t*& path) override = 0;
  ri_dir* OpenSpecialDir(std::uint32_t id) override;
};

// A directory whose contents can be changed; names are relative to it and
// "." stands for the directory itself.
class o_dir : public virtual file_object {
 public:
  // Opens an existing file for writing.
  virtual ro_file* OpenO(const wchar_t* name, bool shared) = 0;
  // Removes a file.
  virtual void Remove(const wchar_t* name) = 0;
  // Renames; an existing target is replaced.
  virtual void Rename(const wchar_t* oldName, const wchar_t* newName) = 0;
  // Defaults: not supported.
  virtual void CreateHardLink(const wchar_t* link, const wchar_t* existing);
  virtual void CreateSymLink(const wchar_t* link, const wchar_t* target);
  virtual void CreateDir(const wchar_t* name, access_rights* rights) = 0;
  virtual void RemoveDir(const wchar_t* name) = 0;
  // Defaults: not supported.
  virtual void SetAccessRights(const wchar_t* name, access_rights* rights);
  virtual void SetDOSAttributes(const wchar_t* name, std::uint32_t attributes);
  // Creates a file (or empties an existing one) and opens it for writing.
  virtual ro_file* CreateO(const wchar_t* name, bool shared, access_rights* rights) = 0;
  virtual ro_dir* OpenDir(const wchar_t* name) = 0;
  virtual ro_dir* OpenParentDir(const wchar_t*& path) = 0;
};

class ro_dir : public virtual o_dir {};

// A directory that can be read and changed. Opens for writing without the
// shared flag give exclusive access.
class rio_dir : public virtual ri_dir, public virtual ro_dir {
 public:
  rio_dir* OpenDir(const file_identifier* identifier) override = 0;
  rio_dir* OpenDir(iterator* entry) override = 0;
  rio_dir* OpenDir(const wchar_t* name) override = 0;
  rio_dir* OpenParentDir(const wchar_t*& path) override = 0;
  // OpenDir(".").
  rio_dir* OpenWritable() override;
  rio_dir* OpenSpecialDir(std::uint32_t id) override;

  ro_file* OpenO(const wchar_t* name, bool shared) override = 0;
  virtual ro_file* OpenO(const file_identifier* identifier, bool shared) = 0;
  virtual ro_file* OpenO(iterator* entry, bool shared) = 0;
  // Opens an existing file for reading and writing.
  virtual rio_file* OpenIO(const file_identifier* identifier, bool shared) = 0;
  virtual rio_file* OpenIO(iterator* entry, bool shared) = 0;
  virtual rio_file* OpenIO(const wchar_t* name, bool shared) = 0;
  // Creates a file (or empties an existing one) for reading and writing.
  virtual rio_file* CreateIO(const wchar_t* name, bool shared, access_rights* rights) = 0;
  // CreateIO.
  ro_file* CreateO(const wchar_t* name, bool shared, access_rights* rights) override;
};

// Files that bypass the system cache.
class nocache_dir : public virtual file_object {
 public:
  // mode 0 creates always, 1 opens an existing file, 2 opens or creates.
  virtual rio_file* OpenNoCache(const wchar_t* name, std::uint32_t mode, bool shared) = 0;
  // Bytes per sector of the volume.
  virtual std::uint32_t GetSectorSize() = 0;
};
