#pragma once

// The owner of one Windows handle of a backup or restore, opened under the
// substitute token. With removeOnClose, closing removes the entry (a file,
// else an empty folder): a partly restored entry does not stay behind.

#include "core/fileobj/file_object.h"
#include "files/paths/token_substitution.h"
#include "platform/files/file_handle.h"

#include <cstdint>

class FileHandle : public file_object {
 public:
  explicit FileHandle(SubstituteToken token) : token_(std::move(token)) {}
  FileHandle(const wchar_t* path, std::uint32_t access, std::uint32_t disposition, std::uint32_t flags,
             std::uint32_t share, SubstituteToken token);
  ~FileHandle() override { Close(); }

  // Closes first. False, with the error of "CreateFileW" (0x40007 when
  // opening an existing entry, else 0x4000A) or of the token pending.
  bool init(const wchar_t* path, std::uint32_t access, std::uint32_t disposition, std::uint32_t flags,
            std::uint32_t share);
  void Close();

  bool IsValid() const noexcept { return handle_ != nullptr; }
  Platform::HANDLE Get() const noexcept { return handle_; }
  const wchar_t* GetPath() const noexcept { return path_; }
  const SubstituteToken& GetToken() const noexcept { return token_; }

  bool removeOnClose = false;

 private:
  const wchar_t* path_ = nullptr;
  Platform::HANDLE handle_ = nullptr;
  SubstituteToken token_;
};
