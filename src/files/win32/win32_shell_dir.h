#pragma once

// A read-only directory over a folder of the shell namespace
// (platform/shell/shell.h): the folder and its absolute item-id list. It reaches
// the special folders (the computer, the network, the documents, the
// application-data folders, the desktop folder), lists shell folders like
// ordinary directories, and hands out an NT directory on the folder's
// file-system path for everything that changes or opens files.
//
// Identifiers of its entries are the_identifier objects without a name whose
// bytes are the entry's item (one item and the terminator). Failures are
// pending errors and null results, as everywhere in the file layer; errors of
// shell calls carry the HRESULT as their cause, and an HRESULT that wraps a
// Win32 error gives the file-layer code of that error.

#include "core/fileobj/file_object_dir.h"
#include "files/notify/shell_notification.h"
#include "platform/shell/shell.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

// The parsing names of the desktop's own folders.
namespace ShellFolderName {
inline constexpr wchar_t kComputer[] = L"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}";
inline constexpr wchar_t kNetwork[] = L"::{F02C1A0D-BE21-4350-88B0-7367FC96EF3C}";
inline constexpr wchar_t kOldNetwork[] = L"::{208D2C60-3AEA-1069-A2D7-08002B30309D}";
inline constexpr wchar_t kDocuments[] = L"::{450D8FBA-AD25-11D0-98A8-0800361B1103}";
}  // namespace ShellFolderName

class win32_shell_dir : public virtual i_dir {
 public:
  class iterator;
  class normal_iterator;

  win32_shell_dir(std::shared_ptr<Platform::ShellFolder> folder, Platform::ItemIdList idList)
      : folder_(std::move(folder)), idList_(std::move(idList)) {}
  // A directory handed to a sink: it carries one use of the node, which its
  // destruction ends.
  win32_shell_dir(std::shared_ptr<Platform::ShellFolder> folder, Platform::ItemIdList idList,
                  ShellNotification::Node* node)
      : folder_(std::move(folder)), idList_(std::move(idList)), notifyNode_(node) {}
  ~win32_shell_dir() override { EnableNotification(nullptr); }

  // Not supported: the shell directory opens no files.
  si_file* OpenI(const file_identifier* identifier, bool shared) override;
  si_file* OpenI(i_dir::iterator* entry, bool shared) override;
  si_file* OpenI(const wchar_t* name, bool shared) override;
  // The child whose relative list the identifier or iterator holds.
  i_dir* OpenDir(const file_identifier* identifier) override;
  i_dir* OpenDir(i_dir::iterator* entry) override;
  // "." this folder, ".." its parent (the desktop stays itself); other names
  // are opened by the file system's rules from the folder's path, or parsed
  // from the desktop when the folder has none.
  i_dir* OpenDir(const wchar_t* name) override;
  i_dir* OpenParentDir(const wchar_t*& path) override;
  // An NT directory on GetSystemPath().
  rio_dir* OpenWritable() override;
  // 138 the computer, 139 the network, 147 the documents, 143 and 156 the
  // machine's application data, 144 and 145 the user's roaming and local
  // application data, 148 the desktop folder (each made when missing);
  // others not supported.
  i_dir* OpenSpecialDir(std::uint32_t id) override;

  std::unique_ptr<i_dir::iterator> GetIterator(const file_identifier* identifier) override;
  std::unique_ptr<i_dir::iterator> GetIterator(const wchar_t* name) override;
  // Over the items that lie in the file system or hold items that do.
  std::unique_ptr<i_dir::iterator> GetIterator() override;
  std::unique_ptr<i_dir::iterator> GetSelfIterator() override;

  // The folder's path with a trailing "\"; empty for virtual folders.
  // Computed once.
  std::wstring GetSystemPath() override;
  // Compares the item-id lists; a directory of another kind gives 2.
  int GetRelation(i_dir* other) override;
  int CompareIdentifiers(const file_identifier* a, const file_identifier* b) override;
  // Of OpenWritable(); 137 when there is none.
  std::uint32_t GetType() override;
  void GetDriveSize(std::uint64_t& total, std::uint64_t& free, std::uint64_t& available) override;
  bool IsNative() override { return true; }

  // Reports changes of this folder to the sink (files/notify/shell_notification.h);
  // null ends them.
  void EnableNotification(notify_sink* sink) override;
  // The next change of this folder is reported again.
  void ResumeNotification() override;
  // The message id of the node that serves the directory's sink; 0 without one.
  std::uint32_t NotificationMessageId() const { return ShellNotification::MessageId(notifyNode_); }

  // "SPWD" is passed to OpenWritable(); "GSYP" answers GetSystemPath().
  void IOCTL(ioctl_request& request) override;

  // The identifier's list (relative), or composed under this folder
  // (absolute); without identifier, this folder's list (absolute) or nothing.
  std::optional<Platform::ItemIdList> GetItemIdList(const file_identifier* identifier, bool relative) const;
  // The directory holding the last item of an absolute list and its
  // identifier there; both empty when the parent cannot be bound.
  std::pair<std::unique_ptr<i_dir>, std::unique_ptr<file_identifier>> LocatePath(const Platform::ItemIdList& absolute);
  const std::shared_ptr<Platform::ShellFolder>& GetShellFolder() const noexcept { return folder_; }
  // An identifier of the child list, or of this folder's list followed by it.
  std::unique_ptr<file_identifier> MakeIdentifier(const Platform::ItemIdList& child, bool relative) const;

  const Platform::ItemIdList& IdList() const noexcept { return idList_; }

 private:
  // Parses the text (relative to this folder, else to the desktop) and opens
  // the folder it names.
  i_dir* ParseAndBind(const std::wstring& text, bool relative);
  // The child of a relative list (the empty list: this folder again).
  i_dir* OpenChild(const Platform::ItemIdList& child);

  std::shared_ptr<Platform::ShellFolder> folder_;
  Platform::ItemIdList idList_;
  std::optional<std::wstring> systemPath_;
  std::uint32_t notifyId_ = 0;
  ShellNotification::Node* notifyNode_ = nullptr;
};

// A new shell directory on the desktop; null when the desktop folder cannot
// be had.
std::unique_ptr<win32_shell_dir> CreateShellRoot();

// The parent folder of an absolute list and the list's last item (one item
// and the terminator; the empty list for the desktop itself). The HRESULT
// of a failed bind.
Platform::HRESULT BindToParent(const Platform::ItemIdList& absolute, std::shared_ptr<Platform::ShellFolder>& parent,
                               Platform::ItemIdList& lastItem);

// The error of a failed shell call: the file-layer code of a wrapped Win32
// error, else the default code; the HRESULT is the cause.
Common::Error MakeShellError(Common::ErrorLocation location, Platform::HRESULT hr, std::uint32_t defaultCode) noexcept;
