/*
 * Brings the ways of naming a file (a string, an identifier, an iterator's entry) down to one
 * virtual OpenFile that yields a raw handle, which AdoptHandle then wraps in a file object for the
 * caller. Failures return null and leave the error on the directory. Of a change notification the
 * directory keeps just an id; the handle and sink live in a registry reached through
 * UpdateNotification. The drive listing walks a bit mask letter by letter and caches type and
 * index for the current letter.
 */
#include "files/win32/win32_dir.h"

#include "core/fileobj/file_object_errors.h"
#include "files/paths/file_ioctl.h"
#include "files/paths/path_names.h"
#include "files/paths/the_identifier.h"
#include "files/win32/win32_dir_notification.h"
#include "files/win32/win32_file.h"
#include "files/win32/win32_shell_dir.h"
#include "platform/system/ascii_text.h"
#include "platform/files/drive_map.h"
#include "platform/files/file_handle.h"

#include <memory>
#include <new>

namespace {

namespace Win32 = Platform::Win32;

// FILE_SHARE_DELETE also lets others rename or delete the file while it is open.
constexpr std::uint32_t kShareAll = Win32::FILE_SHARE_READ | Win32::FILE_SHARE_WRITE | Win32::FILE_SHARE_DELETE;

// The application-data folders, which the shell knows: the machine's (143
// and 156), the user's roaming (144) and local (145) ones.
bool IsShellFolderId(std::uint32_t id) {
  return id == SpecialDir::kCommonAppData || id == SpecialDir::kAppData || id == 145 || id == 156;
}

}  // namespace

std::uint32_t DriveTypeCode(std::uint32_t driveType) noexcept {
  switch (driveType) {
    case Win32::DRIVE_REMOVABLE: return FileType::kRemovableDrive;
    case Win32::DRIVE_FIXED: return FileType::kFixedDrive;
    case Win32::DRIVE_REMOTE: return FileType::kRemoteDrive;
    case Win32::DRIVE_CDROM: return FileType::kCdRomDrive;
    case Win32::DRIVE_RAMDISK: return FileType::kRamDisk;
    // Takes in unknown drives and letters without a root, so the result is never 0, which GetType
    // relies on.
    default: return FileType::kOtherDrive;
  }
}

bool IsDriveName(const wchar_t* name) noexcept {
  // Each test guards the next, so a shorter name ends at its zero before a later character is
  // read. "C:" passes, "C" and "C:\" do not.
  return name != nullptr && Platform::IsAsciiLetter(name[0]) && name[1] == L':' && name[2] == L'\0';
}

std::unique_ptr<win32_dir::letter_iterator> win32_dir::CreateLetterIterator() {
  return std::unique_ptr<letter_iterator>(new (std::nothrow) letter_iterator());
}

win32_file* win32_dir::OpenFile(const wchar_t* name, access_rights* rights, std::uint32_t access, bool shared,
                                std::uint32_t disposition) {
  const bool writes = (access & Win32::GENERIC_WRITE) != 0;
  // Unshared means different things by access: a reader still admits other readers, while a writer
  // shuts out everyone. So OpenI(name, false) shares reading and OpenIO(name, false) shares
  // nothing.
  const std::uint32_t share = shared ? kShareAll : writes ? 0 : Win32::FILE_SHARE_READ;
  // Six arguments select the virtual raw open, not this five-argument overload.
  const Platform::HANDLE handle = OpenFile(name, rights, access, share, disposition, Win32::FILE_ATTRIBUTE_NORMAL);
  if (handle == nullptr) return nullptr;
  return AdoptHandle<win32_file>(handle);
}

// Takes charge of the handle in both outcomes: the new object gets it, or it is closed here.
// Callers must rule out a null handle first and must not close it afterwards.
template <typename File, typename... Extra>
File* win32_dir::AdoptHandle(Platform::HANDLE handle, Extra... extra) {
  // Called to clear an earlier error, so that a successful open does not leave a stale one behind.
  TakeLastError();
  auto* file = new (std::nothrow) File(handle, extra...);
  if (file == nullptr) {
    Platform::CloseHandle(handle);
    SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kNotEnoughMemory));
  }
  return file;
}

win32_file* win32_dir::OpenFile(const file_identifier* identifier, std::uint32_t access, bool shared) {
  const the_identifier* entry = the_identifier::From(identifier);
  if (entry == nullptr) {
    SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kOpenFailed));
    return nullptr;
  }
  // Only the name is taken from the identifier; it is opened through this directory, wherever the
  // identifier was made.
  return OpenFile(entry->Name(), nullptr, access, shared, Win32::OPEN_EXISTING);
}

win32_file* win32_dir::OpenFile(i_dir::iterator* entry, std::uint32_t access, bool shared) {
  // An iterator with a pending error may stand on no entry at all: the drive listing is named "[:"
  // once it has run past Z.
  if (entry == nullptr || entry->HasError()) {
    SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kOpenFailed));
    return nullptr;
  }
  return OpenFile(entry->GetName(), nullptr, access, shared, Win32::OPEN_EXISTING);
}

ri_file* win32_dir::OpenI(const file_identifier* identifier, bool shared) {
  return OpenFile(identifier, Win32::GENERIC_READ, shared);
}
ri_file* win32_dir::OpenI(i_dir::iterator* entry, bool shared) {
  return OpenFile(entry, Win32::GENERIC_READ, shared);
}
ri_file* win32_dir::OpenI(const wchar_t* name, bool shared) {
  return OpenFile(name, nullptr, Win32::GENERIC_READ, shared, Win32::OPEN_EXISTING);
}
ro_file* win32_dir::OpenO(const wchar_t* name, bool shared) {
  // OPEN_EXISTING neither creates nor empties the file, so old contents stay until they are
  // overwritten.
  return OpenFile(name, nullptr, Win32::GENERIC_WRITE, shared, Win32::OPEN_EXISTING);
}
ro_file* win32_dir::OpenO(const file_identifier* identifier, bool shared) {
  return OpenFile(identifier, Win32::GENERIC_WRITE, shared);
}
ro_file* win32_dir::OpenO(i_dir::iterator* entry, bool shared) {
  return OpenFile(entry, Win32::GENERIC_WRITE, shared);
}
rio_file* win32_dir::OpenIO(const file_identifier* identifier, bool shared) {
  return OpenFile(identifier, Win32::GENERIC_READ | Win32::GENERIC_WRITE, shared);
}
rio_file* win32_dir::OpenIO(i_dir::iterator* entry, bool shared) {
  return OpenFile(entry, Win32::GENERIC_READ | Win32::GENERIC_WRITE, shared);
}
rio_file* win32_dir::OpenIO(const wchar_t* name, bool shared) {
  return OpenFile(name, nullptr, Win32::GENERIC_READ | Win32::GENERIC_WRITE, shared, Win32::OPEN_EXISTING);
}
rio_file* win32_dir::CreateIO(const wchar_t* name, bool shared, access_rights* rights) {
  // CREATE_ALWAYS discards the contents of a file that already exists.
  return OpenFile(name, rights, Win32::GENERIC_READ | Win32::GENERIC_WRITE, shared, Win32::CREATE_ALWAYS);
}

rio_dir* win32_dir::OpenDir(i_dir::iterator* entry) {
  if (entry == nullptr || entry->HasError()) {
    SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kOpenFailed));
    return nullptr;
  }
  return OpenDir(entry->GetName());
}

rio_dir* win32_dir::OpenDir(const wchar_t* name) { return OpenWin32Dir(name); }

rio_dir* win32_dir::OpenSpecialDir(std::uint32_t id) {
  if (id == SpecialDir::kComputer) return OpenDir(L"C:\\..");
  if (!IsShellFolderId(id)) {
    SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kNotSupported));
    return nullptr;
  }
  // The shell is used only to find the folder's path. The directory returned is opened afresh by
  // that path, so it is a native one and not the shell's object.
  const std::unique_ptr<win32_shell_dir> shell = CreateShellRoot();
  if (!shell) {
    SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kOpenFailed));
    return nullptr;
  }
  const std::unique_ptr<i_dir> folder(shell->OpenSpecialDir(id));
  if (!folder) {
    // The error is recorded on the shell object, which is destroyed on return, so it has to be
    // moved over here.
    SetLastError(shell->TakeLastError());
    return nullptr;
  }
  const std::wstring path = folder->GetSystemPath();
  if (path.empty()) {
    SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kOpenFailed));
    return nullptr;
  }
  const std::unique_ptr<rio_dir> computer(OpenDir(L"C:\\.."));
  if (!computer) return nullptr;
  rio_dir* directory = computer->OpenDir(path.c_str());
  // Done on success too, so that this directory reports the state of the open made through the
  // temporary one.
  SetLastError(computer->TakeLastError());
  return directory;
}

void win32_dir::EnableNotification(notify_sink* sink) {
  if (sink == nullptr) {
    // A null directory and sink make the registry drop this user of the registration; the item
    // goes when its last user does.
    if (notificationId_ != 0) UpdateNotification(notificationId_, nullptr, nullptr, nullptr);
    notificationId_ = 0;
    TakeLastError();
    return;
  }
  if (notificationId_ != 0) {
    // A null handle with a sink swaps the sink and keeps the existing handle. The answer is 0 if
    // the registration is gone.
    notificationId_ = UpdateNotification(notificationId_, nullptr, this, sink);
  } else if (path_.empty()) {
    SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kOpenFailed));
    return;
  } else {
    const Platform::HANDLE handle = OpenNotification();
    if (handle == nullptr) return;
    // The registry owns the handle from here on and closes it even when it cannot register it, so
    // it must not be closed here.
    notificationId_ = UpdateNotification(0, handle, this, sink);
  }
  if (notificationId_ == 0) {
    SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kReadFailed));
  } else {
    TakeLastError();
  }
}

// Does nothing for id 0 or when already armed. A directory handed to the sink carries the same id,
// so the call works on it as well.
void win32_dir::ResumeNotification() { ResumeNotificationById(notificationId_); }

// Gives 0 for the same path, 1 when the other path is longer and begins with this one, 2
// otherwise. It works one way only: with 8 characters here and 12 there the answer can be 1, but
// asked from the other side it is 2.
int win32_dir::GetRelation(i_dir* other) {
  if (other == nullptr) return 2;
  if (other == this) return 0;
  const std::wstring otherPath = other->GetSystemPath();
  if (otherPath.empty()) return path_.empty() ? 0 : 2;
  const std::size_t n = path_.size();
  // The length is tested first so that CompareNames does not run past the end of the other path.
  // An empty path here skips the comparison, and every non-empty path then counts as below it.
  if (n != 0 && (otherPath.size() < n || !CompareNames(path_.c_str(), otherPath.c_str(), static_cast<std::uint32_t>(n)))) {
    return 2;
  }
  return otherPath.size() > n ? 1 : 0;
}

rio_file* win32_dir::OpenNoCache(const wchar_t* name, std::uint32_t mode, bool shared) {
  const bool acceptable = path_.empty() ? IsDriveName(name) : ValidateFileName(name, false) == 1;
  // The sector size must have been determined beforehand, because unbuffered transfers have to be
  // aligned to it and the file object is built with it.
  if (sectorSize_ == 0 || !acceptable) {
    SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kNotSupported));
    return nullptr;
  }
  // Any other mode passes 0, which is none of the Win32 dispositions (1 to 5).
  const std::uint32_t disposition = mode == 0   ? Win32::CREATE_ALWAYS
                                    : mode == 1 ? Win32::OPEN_EXISTING
                                    : mode == 2 ? Win32::OPEN_ALWAYS
                                                : 0;
  const Platform::HANDLE handle = OpenFile(name, nullptr, Win32::GENERIC_READ | Win32::GENERIC_WRITE,
                                           shared ? kShareAll : 0, disposition,
                                           Win32::FILE_FLAG_NO_BUFFERING | Win32::FILE_ATTRIBUTE_NORMAL);
  if (handle == nullptr) return nullptr;
  return AdoptHandle<win32_nocache_file>(handle, sectorSize_);
}

void win32_dir::GetReparsePointIoctl(ioctl_request& request) {
  auto& query = static_cast<ioctl_reparse_point&>(request);
  // Reset first, so that after a failed open the caller does not take an old count for data.
  query.returned = 0;
  // FILE_FLAG_OPEN_REPARSE_POINT opens the link itself; without it the open would follow the link
  // to its target.
  const Platform::HANDLE handle = OpenFile(query.name, nullptr, Win32::GENERIC_READ, Win32::FILE_SHARE_READ,
                                           Win32::OPEN_EXISTING, Win32::FILE_FLAG_OPEN_REPARSE_POINT);
  if (handle == nullptr) return;
  if (Platform::DeviceIoControl(handle, Win32::FSCTL_GET_REPARSE_POINT, nullptr, 0, query.buffer, query.buffer_size,
                                &query.returned)) {
    TakeLastError();
  } else {
    SetLastError(MakeWin32FileError(COMMON_ERROR_LOCATION, "DeviceIoControl", FileError::kReadFailed,
                                    FileError::GetText(FileError::kReadFailed)));
  }
  Platform::CloseHandle(handle);
}

// The code alone decides which request type the reference is cast to, so a caller must pass the
// structure that belongs to its code.
void win32_dir::IOCTL(ioctl_request& request) {
  switch (request.code) {
    case ioctl_credentials::kCode: {
      const auto& credentials = static_cast<const ioctl_credentials&>(request);
      SetLastError(SubstToken::CreateLogonToken(credentials.account ? credentials.account : L"",
                                                credentials.password ? credentials.password : L"", token_));
      return;
    }
    case ioctl_reparse_point::kCode:
      GetReparsePointIoctl(request);
      return;
    case ioctl_system_path::kCode:
      static_cast<ioctl_system_path&>(request).path = GetSystemPath();
      TakeLastError();
      return;
    case ioctl_nocache_dir::kCode:
      // Lends this object without passing ownership; the pointer is good only while the directory
      // lives.
      static_cast<ioctl_nocache_dir&>(request).directory = this;
      TakeLastError();
      return;
    case ioctl_backup_open::kCode: {
      auto& open = static_cast<ioctl_backup_open&>(request);
      // Drops a file left from an earlier use of the request, so a failed open leaves it empty.
      open.file.reset();
      const Platform::HANDLE handle =
          OpenFile(open.name, nullptr, Win32::GENERIC_READ, open.shared ? kShareAll : Win32::FILE_SHARE_READ,
                   Win32::OPEN_EXISTING, Win32::FILE_FLAG_BACKUP_SEMANTICS | Win32::FILE_ATTRIBUTE_NORMAL);
      if (handle != nullptr) open.file.reset(AdoptHandle<win32_file>(handle));
      return;
    }
    default:
      SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kNotSupported));
  }
}

// Bit 0 stands for A, bit 1 for B and so on. The system gives 0 on failure, which makes the
// listing empty.
win32_dir::letter_iterator::letter_iterator() : drives_(Platform::GetLogicalDrives()) {}

// With a mask of 0xC the first call passes A and B and stops at C, the second stops at D, and the
// third runs through Z and records the end.
void win32_dir::letter_iterator::Next() {
  if (HasError()) return;
  Forget();
  while (name_[0] < L'Z') {
    ++name_[0];
    if (drives_ & (1u << (name_[0] - L'A'))) return;
  }
  // "[" follows "Z", so the loop stays closed and another call reports the end again even if the
  // error was taken meanwhile.
  name_[0] = L'[';  // past "Z"
  SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kEndOfFile));
}

void win32_dir::letter_iterator::Find(wchar_t letter) {
  letter = Platform::UpperAscii(letter);
  name_[0] = letter;
  Forget();
  // The range test must come before the shift, which is undefined for counts of 32 and more.
  if (letter >= L'A' && letter <= L'Z' && (drives_ & (1u << (letter - L'A')))) {
    TakeLastError();
  } else {
    SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kEndOfFile));
  }
}

std::unique_ptr<file_identifier> win32_dir::letter_iterator::GetIdentifier() {
  if (HasError()) return nullptr;
  const char bytes[3] = {static_cast<char>(name_[0]), ':', '\0'};
  return the_identifier::Make(name_, bytes, sizeof bytes);
}

std::uint32_t win32_dir::letter_iterator::GetType() {
  if (HasError()) return FileType::kOtherDrive;
  // 0 marks a type not asked for yet; Next and Find reset it when the letter changes.
  if (type_ == 0) {
    const wchar_t root[] = {name_[0], L':', L'\\', L'\0'};
    type_ = DriveTypeCode(Platform::GetDriveTypeW(root));
  }
  return type_;
}

std::uint64_t win32_dir::letter_iterator::InodeId() {
  if (HasError()) return 0;
  if (index_ != 0) return index_;
  const wchar_t root[] = {name_[0], L':', L'\\', L'\0'};
  // Access 0 is enough to query information and needs no right to read the drive's root.
  const Platform::HANDLE handle = Platform::CreateFileW(root, 0, Win32::FILE_SHARE_READ | Win32::FILE_SHARE_WRITE,
                                                        Win32::OPEN_EXISTING, Win32::FILE_FLAG_BACKUP_SEMANTICS);
  if (handle == nullptr) {
    SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kOpenFailed));
    return 0;
  }
  Platform::BY_HANDLE_FILE_INFORMATION information;
  if (Platform::GetFileInformationByHandle(handle, information)) {
    // Widened before the shift, since moving a 32-bit value by 32 is undefined. High 1 and low 5
    // give 0x100000005.
    index_ = static_cast<std::uint64_t>(information.nFileIndexHigh) << 32 | information.nFileIndexLow;
  } else {
    SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kNotSupported));
  }
  Platform::CloseHandle(handle);
  // Still 0 if the query failed, so nothing false is cached.
  return index_;
}
