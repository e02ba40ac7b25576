#pragma once

// The security of an entry as one byte block, read by the listings ("GRSQ")
// and written back by the NT directory ("SRSQ"). The block packs four parts
// in the order DACL, group, owner, SACL: for each a little-endian u32 length
// and that many bytes of a self-relative security descriptor holding just
// that part (length 0: the part is absent). Nothing else: no header, count
// or version.

#include "core/fileobj/file_object.h"

#include <array>
#include <cstdint>
#include <vector>

// One part of an entry's security: its SECURITY_INFORMATION bit and the
// self-relative descriptor that holds it (empty when absent).
struct security_entry {
  std::uint32_t information = 0;
  std::vector<std::uint8_t> descriptor;
};

// The self-relative descriptor holding the parts of `information` of the
// file at path; empty (last error set) when it cannot be read.
std::vector<std::uint8_t> ReadFileSecurity(const wchar_t* path, std::uint32_t information);

class security_set {
 public:
  security_set();

  // Reads each part of the file at path; a part that cannot be read stays
  // empty.
  void ReadFrom(const wchar_t* path);

  std::vector<std::uint8_t> Serialize() const;
  // False (the set left empty) when the block does not hold four complete
  // parts within its `size` bytes.
  bool Deserialize(const std::uint8_t* block, std::size_t size);

  // Writes every part that is not empty, all of them even after a failure;
  // false (the last error of the first failure kept) when one failed.
  bool ApplyTo(const wchar_t* path) const;

  const std::array<security_entry, 4>& Entries() const noexcept { return entries_; }

 private:
  std::array<security_entry, 4> entries_;
};

// "GRSQ" (asked of a listing): the security of the current entry.
struct ioctl_get_security : ioctl_request {
  static constexpr std::uint32_t kCode = MakeIoctlCode("GRSQ");
  ioctl_get_security() : ioctl_request{kCode} {}
  std::vector<std::uint8_t> blob;  // out
};

// "SRSQ" (asked of a directory): writes a block back to an entry.
struct ioctl_set_security : ioctl_request {
  static constexpr std::uint32_t kCode = MakeIoctlCode("SRSQ");
  ioctl_set_security() : ioctl_request{kCode} {}
  const wchar_t* name = nullptr;
  const std::uint8_t* blob = nullptr;
  std::uint32_t blob_size = 0;
};
