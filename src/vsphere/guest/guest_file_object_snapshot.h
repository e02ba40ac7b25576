#pragma once

// One file of a guest listing as the host described it when the page was
// read; never refreshed.

#include <cstdint>
#include <memory>
#include <string>

#include "vsphere/connection/vix_supp.h"
#include "vsphere/guest/vix_guest_os.h"
#include "vsphere/records/guest_file_entry.h"

namespace VirtualWareRaw {

class GuestFileObjectSnapshot final : public VixGuestOS::FileSystem::Object,
                                      public Cloner<VixGuestOS::FileSystem::Object> {
 public:
  explicit GuestFileObjectSnapshot(const GuestFileEntry& entry);

  std::wstring GetPath() override { return path_; }
  // The host's type texts, matched whole and case-sensitively.
  bool IsDirectory() override { return type_ == "directory"; }
  bool IsSymlink() override { return type_ == "symlink"; }
  std::uint64_t GetSize() override { return size_; }
  std::int64_t GetModificationTime() override { return modificationTime_; }
  std::unique_ptr<VixGuestOS::FileSystem::Object> Clone() override {
    return std::make_unique<GuestFileObjectSnapshot>(*this);
  }

 private:
  std::wstring path_;
  std::string type_;
  std::uint64_t size_ = 0;
  std::int64_t modificationTime_ = 0;
};

}  // namespace VirtualWareRaw
