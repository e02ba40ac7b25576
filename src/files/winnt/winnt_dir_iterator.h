#pragma once

// The listings of the NT directory. winnt_dir::iterator reads a folder with
// the NT listing calls (platform/files/file_listing.h): one call fills a buffer
// with many entries and their sizes, times, attributes, reparse tags and file
// ids, and the same iterator serves listings by pattern and the lookup of one
// exact name. Owner and link facts are fetched only when asked for, once per
// entry. "." and ".." never appear.
//
// A share and a volume root list as one entry of their own.

#include "files/winnt/winnt_dir.h"
#include "platform/files/file_listing.h"

#include <cstdint>
#include <string>

class winnt_dir::iterator final : public i_dir::iterator {
 public:
  // Opens the listing of `longPath` (a folder path with the pattern as its
  // last element; an empty pattern lists everything) and stands on the first
  // entry, or holds the error that stopped it (0x40002 for no entries).
  iterator(const std::wstring& longPath, SubstituteToken token);
  ~iterator() override;

  void Next() override;
  std::unique_ptr<file_identifier> GetIdentifier() override;
  const wchar_t* GetName() override;
  const wchar_t* GetShortName() override;
  std::uint64_t GetSize() override;
  std::uint64_t GetAllocationSize() override;
  std::uint32_t GetType() override;
  std::int64_t GetModificationTime() override;
  std::int64_t GetChangeTime() override;
  std::int64_t GetCreationTime() override;
  std::int64_t GetAccessTime() override;
  std::uint32_t GetAttributes() override;
  bool IsHidden() override;
  // The owner's SID text, read once per entry.
  const wchar_t* GetOwner() override;
  std::uint32_t GetLinkCount() override;
  // 2 in a network share, else 1.
  int HasChildren() override;
  // The file id; 0 where the file system lists no ids.
  std::uint64_t InodeId() override;
  // Junctions in drive form, relative links as they are, other links with
  // "\\?\" before a first element that is not a drive.
  const wchar_t* GetLinkTarget() override;

  // "GRSQ": the security of the current entry (files/winnt/winnt_dir_security.h).
  void IOCTL(ioctl_request& request) override;

 private:
  bool Ready() const noexcept { return !HasError() && current_ != nullptr; }
  std::uint64_t Field64(std::size_t offset) const noexcept;
  std::uint32_t Field32(std::size_t offset) const noexcept;
  std::int64_t Time(std::size_t offset) const noexcept;
  void Fetch();
  void Position();
  void CloseListing() noexcept;
  void FetchLinkTarget();
  void FetchOwner();
  // Enters the token scope; false (its error recorded) when that failed.
  bool EnterScope(TokenSubstitutionExecutor& scope);

  Platform::HANDLE handle_ = nullptr;
  std::wstring dirPart_;  // the listed folder's long path with its "\"
  std::wstring pattern_;
  bool hasWildcards_ = false;
  bool fetched_ = false;  // the first fetch is behind us
  // Records with file ids until the file system refuses them.
  std::uint32_t infoClass_ = Platform::kFileIdBothDirectoryInformation;
  const unsigned char* current_ = nullptr;
  std::uint32_t linkCount_ = 0;
  std::wstring owner_;
  bool targetFetched_ = false;
  std::wstring linkTarget_;
  std::wstring shortName_;
  std::wstring name_;
  SubstituteToken token_;
  alignas(8) unsigned char buffer_[8192];
};

// A network share: not enumerated, one entry of type 142.
class winnt_dir::share_iterator final : public i_dir::iterator {
 public:
  explicit share_iterator(std::wstring name) : name_(std::move(name)) {}
  void Next() override;
  std::unique_ptr<file_identifier> GetIdentifier() override;
  const wchar_t* GetName() override { return name_.c_str(); }
  std::uint64_t GetSize() override { return 0; }
  std::uint32_t GetType() override { return FileType::kNetworkShare; }
  int HasChildren() override { return 2; }

 private:
  std::wstring name_;
};

// The root of a volume named by a "\\?\" path: one entry of its drive type.
class winnt_dir::volume_self_iterator final : public i_dir::iterator {
 public:
  volume_self_iterator(std::wstring name, std::uint32_t type) : name_(std::move(name)), type_(type) {}
  void Next() override;
  std::unique_ptr<file_identifier> GetIdentifier() override;
  const wchar_t* GetName() override { return name_.c_str(); }
  std::uint64_t GetSize() override { return 0; }
  std::uint32_t GetType() override { return type_; }
  int HasChildren() override { return 2; }

 private:
  std::wstring name_;
  std::uint32_t type_;
};

// The NT form of a Windows path: "\Device\..." as it is, "\\?\x" as
// "\??\x", "\\server\share" as "\??\UNC\server\share", "C:\x" as "\??\C:\x".
std::wstring NtPathOf(const std::wstring& path);
