#pragma once

// What every Windows directory does the same way: opening files through one
// routine (share modes from the shared flag, a win32_file on the handle),
// unbuffered files, special directories, the relation between directories,
// the IOCTL requests of a directory and the listing of drive letters. The
// system calls themselves (OpenFile, OpenWin32Dir, CompareNames) belong to
// the NT directory.

#include "core/fileobj/file_object_dir.h"
#include "files/paths/token_substitution.h"
#include "files/win32/windows_dir.h"
#include "platform/threading/event.h"

#include <cstdint>
#include <memory>
#include <string>

class win32_file;

// The type code (130 to 137) of a system drive type (platform/files/drive_map.h).
std::uint32_t DriveTypeCode(std::uint32_t driveType) noexcept;

// Whether the name is a drive letter and ":" alone, as the computer's
// entries are named.
bool IsDriveName(const wchar_t* name) noexcept;

class win32_dir : public windows_dir, public virtual nocache_dir {
 public:
  class letter_iterator;

  win32_dir(std::wstring path, SubstituteToken token) : windows_dir(std::move(path)), token_(std::move(token)) {}

  // A new directory of the same kind on the path resolved against this one.
  virtual rio_dir* OpenWin32Dir(const wchar_t* path) = 0;
  // The raw open: a handle owned by the caller, or null (error recorded).
  virtual Platform::HANDLE OpenFile(const wchar_t* name, access_rights* rights, std::uint32_t access,
                                    std::uint32_t shareMode, std::uint32_t disposition,
                                    std::uint32_t flagsAndAttributes) = 0;
  // A change-notification handle on the directory (names, sizes and last
  // writes of its entries), owned by the caller; null on failure.
  virtual Platform::HANDLE OpenNotification() = 0;
  // Whether the first `count` characters are equal ignoring case.
  virtual bool CompareNames(const wchar_t* a, const wchar_t* b, std::uint32_t count) = 0;
  // A listing of the drive letters, before drive "A".
  std::unique_ptr<letter_iterator> CreateLetterIterator();

  ri_file* OpenI(const file_identifier* identifier, bool shared) override;
  ri_file* OpenI(i_dir::iterator* entry, bool shared) override;
  ri_file* OpenI(const wchar_t* name, bool shared) override;
  using windows_dir::OpenDir;
  rio_dir* OpenDir(i_dir::iterator* entry) override;
  rio_dir* OpenDir(const wchar_t* name) override;
  // 138 the computer; 143, 144, 145 and 156 (the application-data folders)
  // through the shell's special folders; others not supported.
  rio_dir* OpenSpecialDir(std::uint32_t id) override;
  std::wstring GetSystemPath() override { return path_; }
  int GetRelation(i_dir* other) override;
  bool IsNative() override { return true; }
  // Changes are reported to the sink on a thread of the notification
  // registry (files/win32_dir_notification.h), one at a time: after each the
  // directory must be re-armed with ResumeNotification. Null ends it;
  // another sink replaces the first. The most derived class ends it in its
  // destructor, while the registry may still use the whole object.
  void EnableNotification(notify_sink* sink) override;
  void ResumeNotification() override;
  // The registration the directory carries (0: none); the registry hands it
  // to the fresh directories it reports changes with.
  int NotificationId() const noexcept { return notificationId_; }
  void SetNotificationId(int id) noexcept { notificationId_ = id; }

  ro_file* OpenO(const wchar_t* name, bool shared) override;
  ro_file* OpenO(const file_identifier* identifier, bool shared) override;
  ro_file* OpenO(i_dir::iterator* entry, bool shared) override;
  rio_file* OpenIO(const file_identifier* identifier, bool shared) override;
  rio_file* OpenIO(i_dir::iterator* entry, bool shared) override;
  rio_file* OpenIO(const wchar_t* name, bool shared) override;
  rio_file* CreateIO(const wchar_t* name, bool shared, access_rights* rights) override;

  // mode 0 creates always, 1 opens an existing file, 2 opens or creates; the
  // name must be one element (in the computer: a drive letter and ":").
  rio_file* OpenNoCache(const wchar_t* name, std::uint32_t mode, bool shared) override;

  // "SPWD", "REPP", "GSYP", "NCDR", "OFBS" (files/paths/file_ioctl.h).
  void IOCTL(ioctl_request& request) override;

 protected:
  // The token the directory's system calls run under; shared with the
  // directories opened from it.
  SubstituteToken token_;
  // Bytes per sector of the volume, 0 until GetSectorSize has answered.
  std::uint32_t sectorSize_ = 0;

 private:
  // The common open routine: share mode from the shared flag, then a
  // win32_file on the handle.
  win32_file* OpenFile(const wchar_t* name, access_rights* rights, std::uint32_t access, bool shared,
                       std::uint32_t disposition);
  win32_file* OpenFile(const file_identifier* identifier, std::uint32_t access, bool shared);
  win32_file* OpenFile(i_dir::iterator* entry, std::uint32_t access, bool shared);
  // A file object over an opened handle; without memory for it the handle
  // is closed and the error left pending.
  template <typename File, typename... Extra>
  File* AdoptHandle(Platform::HANDLE handle, Extra... extra);
  void GetReparsePointIoctl(ioctl_request& request);

  int notificationId_ = 0;
};

// The drive letters of the computer. The mask of present drives is taken when
// the iterator is made.
class win32_dir::letter_iterator final : public i_dir::iterator {
 public:
  letter_iterator();

  void Next() override;
  // Stands on the drive (upper-cased) and clears the pending error when it
  // is present; else records 0x40002.
  void Find(wchar_t letter);

  // The name ("C:") and the 3 bytes "C:" with a zero.
  std::unique_ptr<file_identifier> GetIdentifier() override;
  const wchar_t* GetName() override { return name_; }
  std::uint64_t GetSize() override { return 0; }
  // 130 removable, 131 fixed, 132 remote, 133 CD-ROM, 136 RAM disk, 137
  // anything else (also while an error is pending).
  std::uint32_t GetType() override;
  int HasChildren() override { return 2; }
  // The file index of the drive's root.
  std::uint64_t InodeId() override;

 private:
  void Forget() noexcept {
    type_ = 0;
    index_ = 0;
  }

  std::uint32_t drives_;
  wchar_t name_[3] = {L'@', L':', L'\0'};
  std::uint32_t type_ = 0;
  std::uint64_t index_ = 0;
};
