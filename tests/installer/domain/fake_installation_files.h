#pragma once

// An in-memory source: serves the files it was given, counts the calls, and
// can be told to fail opens, or to fail reads after some bytes.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/fileobj/file_object_errors.h"
#include "core/fileobj/memory_file.h"
#include "installer/domain/files/installation_files.h"
#include "installer/domain/files/installation_files_errors.h"

namespace DomainTest {

// Reads fail ("Error occurred while reading the file.") once `failAt` bytes
// have been delivered.
class FailingReadFile : public Xml::MemoryFile {
 public:
  FailingReadFile(std::vector<std::uint8_t> bytes, std::size_t failAt)
      : Xml::MemoryFile(std::move(bytes)), failAt_(failAt) {}
  using i_file::Read;
  void Read(void* buffer, std::size_t size, std::size_t& count) override {
    count = 0;
    if (delivered_ >= failAt_) {
      SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kReadFailed));
      return;
    }
    Xml::MemoryFile::Read(buffer, std::min(size, failAt_ - delivered_), count);
    delivered_ += count;
  }

 private:
  std::size_t failAt_;
  std::size_t delivered_ = 0;
};

class FakeInstallationFiles : public EnterpriseInstaller::InstallationFiles {
 public:
  explicit FakeInstallationFiles(std::wstring location, int type = 3) : location_(std::move(location)), type_(type) {}

  std::map<std::wstring, std::string> files;
  // Open of a name not in `files` returns null instead of raising.
  bool nullForMissing = false;
  std::size_t failReadAt = static_cast<std::size_t>(-1);
  std::map<std::string, int> calls;

  std::unique_ptr<si_file> Open(const std::wstring& name) override {
    ++calls["Open"];
    auto it = files.find(name);
    if (it == files.end()) {
      if (nullForMissing) return nullptr;
      throw EnterpriseInstaller::MakeFilesError(COMMON_ERROR_LOCATION, EnterpriseInstaller::kFilesExtractFailed,
                                                name, location_);
    }
    std::vector<std::uint8_t> bytes(it->second.begin(), it->second.end());
    return std::make_unique<FailingReadFile>(std::move(bytes), failReadAt);
  }
  std::wstring Extract(const std::wstring& name, rio_dir*) override {
    ++calls["Extract"];
    Open(name);
    return location_ + L"\\" + name;
  }
  void CopyTo(EnterpriseInstaller::ProgressCallback&, const std::wstring& name, rio_dir*, std::int64_t,
              std::int64_t& copied, Common::Event&) override {
    ++calls["CopyTo"];
    copied += static_cast<std::int64_t>(Open(name)->Size());
  }
  bool IsEmbedded(const std::wstring&) override { return type_ == 1; }
  int GetLocationType(const std::wstring&) override { return type_; }
  std::wstring GetLocation(const std::wstring& name) override {
    return name.empty() ? location_ : location_ + L"\\" + name;
  }

 private:
  std::wstring location_;
  int type_;
};

}  // namespace DomainTest
