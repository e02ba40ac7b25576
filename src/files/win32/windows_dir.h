#pragma once

// The common base of the Windows directories: the directory's normalized path
// (files/paths/path_names.h; empty for the computer, whose entries are the drive
// letters) and the opens that go through names.

#include "core/fileobj/file_object_dir.h"

#include <string>

class windows_dir : public virtual rio_dir {
 public:
  class root_iterator;

  explicit windows_dir(std::wstring path) : path_(std::move(path)) {}

  // The normalized path: ends with "\", empty for the computer.
  const std::wstring& Path() const noexcept { return path_; }

  using rio_dir::OpenDir;
  // OpenDir by the identifier's name; a null identifier records 0x40007.
  rio_dir* OpenDir(const file_identifier* identifier) override;
  rio_dir* OpenParentDir(const wchar_t*& path) override;

 protected:
  std::wstring path_;
};

// The one entry of the computer's self listing: no name, no identifier, type
// 138 (the computer); Next never reaches an end.
class windows_dir::root_iterator final : public i_dir::iterator {
 public:
  void Next() override {}
  std::unique_ptr<file_identifier> GetIdentifier() override { return nullptr; }
  const wchar_t* GetName() override { return L""; }
  std::uint64_t GetSize() override { return 0; }
  std::uint32_t GetType() override { return FileType::kComputer; }
};
