#pragma once

// A new folder with a random GUID name inside a base folder that exists
// exactly as long as the object: made only by its creator's user (mode 0700)
// and never an existing one, removed with everything in it on destruction.

#include <memory>
#include <string>

#include "core/fileobj/file_object_dir.h"

namespace EnterpriseInstaller {

class TemporaryDirectory {
 public:
  // base empty: the system's temporary folder. Missing parents of the base
  // are made. Raises the file layer's Common::Error on failure.
  explicit TemporaryDirectory(const std::wstring& base = {});
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
  virtual ~TemporaryDirectory();

  // The full path with a trailing separator.
  std::wstring GetPath() const;
  rio_dir& GetDir() const { return *dir_; }

 private:
  std::unique_ptr<rio_dir> dir_;
};

}  // namespace EnterpriseInstaller
