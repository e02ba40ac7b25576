#pragma once

// The listings of the shell directory. An iterator stands on one item of a
// shell folder and answers from the shell's attribute bits, names and find
// data; what the item is (file, folder, drive, server, share, desktop
// folder) comes from its attributes and, for folders, its parsing name.
// While an error is pending or no item is set, the getters answer their
// empty values.

#include "files/win32/win32_shell_dir.h"

#include <optional>
#include <string>

// Stands on one item for its whole life; Next is not supported.
class win32_shell_dir::iterator : public i_dir::iterator {
 public:
  // With `validate`, an item that no longer exists (apart from removable,
  // remote, CD-ROM and unknown drives) records "Error occurred while opening
  // the file." (0x40007) with the shell's answer as cause.
  iterator(std::shared_ptr<Platform::ShellFolder> folder, const Platform::ItemIdList* item, bool validate);

  void Next() override;
  std::unique_ptr<file_identifier> GetIdentifier() override;
  // The name in the folder for parsing.
  const wchar_t* GetName() override;
  const wchar_t* GetDisplayName() override;
  std::uint64_t GetSize() override;
  // 0 file, 6 shortcut, 128 folder, the drive codes, 138 the computer, 139
  // the network, 141 a server, 142 a share, 147 the documents.
  std::uint32_t GetType() override;
  std::int64_t GetModificationTime() override;
  std::int64_t GetChangeTime() override;
  std::int64_t GetCreationTime() override;
  std::int64_t GetAccessTime() override;
  std::uint32_t GetAttributes() override;
  bool IsHidden() override;
  // 0 for a file; otherwise asks the shell once for sub-folders: 2 yes, 1 no.
  int HasChildren() override;

 protected:
  // Stands on the item (or on nothing); the HRESULT of asking its attributes.
  Platform::HRESULT SetItem(std::optional<Platform::ItemIdList> item);
  bool Ready() const { return !HasError() && item_.has_value(); }

  std::shared_ptr<Platform::ShellFolder> folder_;
  // The shell's attribute bits of the item; 0 when the question failed.
  std::uint32_t attributes_ = 0;

 private:
  const Platform::ShellFindData* FindData();
  std::wstring DisplayName(std::uint32_t flags) const;

  std::uint32_t typeCache_ = 0;
  std::optional<Platform::ItemIdList> item_;
  std::wstring nameCache_;
  std::wstring displayNameCache_;
  std::uint32_t askedAttributes_ = 0;
  std::optional<Platform::ShellFindData> findData_;
};

// Enumerates the folder's items, skipping those that neither lie in the file
// system nor hold items that do. Stands on the first one after construction
// (or holds 0x40002 for an empty folder).
class win32_shell_dir::normal_iterator final : public win32_shell_dir::iterator {
 public:
  explicit normal_iterator(std::shared_ptr<Platform::ShellFolder> folder);

  // Past the last item records 0x40002; a failing enumeration 0x40001.
  void Next() override;

 private:
  std::unique_ptr<Platform::ShellEnumerator> enumerator_;
};
