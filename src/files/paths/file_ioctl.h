#pragma once

// IOCTL request records of the Win32 files and directories. Each record
// begins with its code (ioctl_request, core/fileobj/file_object.h) and is answered
// in place.

#include "core/fileobj/file_object_dir.h"
#include "files/paths/token_substitution.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class nocache_dir;

struct allocated_range {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
};

// The allocated ranges of a file (FILE_ALLOCATED_RANGE_BUFFER entries).
struct allocation_map {
  std::vector<allocated_range> ranges;
};

// "WIOC": a device control passed through; the file's pending error is not
// touched, the outcome is in returned and win32_error.
struct ioctl_device_control : ioctl_request {
  static constexpr std::uint32_t kCode = MakeIoctlCode("WIOC");
  ioctl_device_control() : ioctl_request{kCode} {}
  std::uint32_t control_code = 0;
  const void* in_buffer = nullptr;
  std::uint32_t in_size = 0;
  void* out_buffer = nullptr;
  std::uint32_t out_size = 0;
  std::uint32_t returned = 0;     // out
  std::uint32_t win32_error = 0;  // out
};

// "ALCM": the allocated ranges within [offset, offset + length).
struct ioctl_allocation_map : ioctl_request {
  static constexpr std::uint32_t kCode = MakeIoctlCode("ALCM");
  ioctl_allocation_map() : ioctl_request{kCode} {}
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
  std::unique_ptr<allocation_map> map;  // out
};

// "SFTM": time stamps in milliseconds since 1970 UTC; 0 leaves one as it is.
struct ioctl_set_file_times : ioctl_request {
  static constexpr std::uint32_t kCode = MakeIoctlCode("SFTM");
  ioctl_set_file_times() : ioctl_request{kCode} {}
  std::int64_t modified = 0;
  std::int64_t created = 0;
  std::int64_t accessed = 0;
};

// "CMPR": compression of a file, or of a directory itself.
struct ioctl_compression : ioctl_request {
  static constexpr std::uint32_t kCode = MakeIoctlCode("CMPR");
  ioctl_compression() : ioctl_request{kCode} {}
  bool compress = false;
};

// "SHLS": makes the file sparse and zeroes the ranges.
struct ioctl_zero_ranges : ioctl_request {
  static constexpr std::uint32_t kCode = MakeIoctlCode("SHLS");
  ioctl_zero_ranges() : ioctl_request{kCode} {}
  std::uint32_t count = 0;
  const allocated_range* ranges = nullptr;
};

// "SDAT": the same for one range.
struct ioctl_zero_range : ioctl_request {
  static constexpr std::uint32_t kCode = MakeIoctlCode("SDAT");
  ioctl_zero_range() : ioctl_request{kCode} {}
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
};

// "GSYP": the directory's system path.
struct ioctl_system_path : ioctl_request {
  static constexpr std::uint32_t kCode = MakeIoctlCode("GSYP");
  ioctl_system_path() : ioctl_request{kCode} {}
  std::wstring path;  // out
};

// "NCDR": the directory's nocache_dir part.
struct ioctl_nocache_dir : ioctl_request {
  static constexpr std::uint32_t kCode = MakeIoctlCode("NCDR");
  ioctl_nocache_dir() : ioctl_request{kCode} {}
  nocache_dir* directory = nullptr;  // out, not owned
};

// "REPP": the reparse data of an entry, as the system gives it.
struct ioctl_reparse_point : ioctl_request {
  static constexpr std::uint32_t kCode = MakeIoctlCode("REPP");
  ioctl_reparse_point() : ioctl_request{kCode} {}
  const wchar_t* name = nullptr;
  void* buffer = nullptr;
  std::uint32_t buffer_size = 0;
  std::uint32_t returned = 0;  // out
};

// "SPWD": the account and password the directory works under from now on.
struct ioctl_credentials : ioctl_request {
  static constexpr std::uint32_t kCode = MakeIoctlCode("SPWD");
  ioctl_credentials() : ioctl_request{kCode} {}
  const wchar_t* account = nullptr;
  const wchar_t* password = nullptr;
};

// "STME": time stamps of an entry by name (as ioctl_set_file_times).
struct ioctl_set_times_by_name : ioctl_request {
  static constexpr std::uint32_t kCode = MakeIoctlCode("STME");
  ioctl_set_times_by_name() : ioctl_request{kCode} {}
  const wchar_t* name = nullptr;
  std::int64_t modified = 0;
  std::int64_t created = 0;
  std::int64_t accessed = 0;
};

// "PDRN": a rename (null target: a delete) carried out at the next restart.
struct ioctl_pending_rename : ioctl_request {
  static constexpr std::uint32_t kCode = MakeIoctlCode("PDRN");
  ioctl_pending_rename() : ioctl_request{kCode} {}
  const wchar_t* source = nullptr;
  const wchar_t* target = nullptr;
};

// "GFST": the name of the volume's file system.
struct ioctl_file_system_name : ioctl_request {
  static constexpr std::uint32_t kCode = MakeIoctlCode("GFST");
  ioctl_file_system_name() : ioctl_request{kCode} {}
  wchar_t fs_name[64] = {};  // out
};

// "GWST": the directory's substitute token (empty when it has none).
struct ioctl_substitute_token : ioctl_request {
  static constexpr std::uint32_t kCode = MakeIoctlCode("GWST");
  ioctl_substitute_token() : ioctl_request{kCode} {}
  SubstituteToken token;  // out
};

// "GMIT": a listing of the entries whose names match a wildcard pattern.
struct ioctl_mask_iterator : ioctl_request {
  static constexpr std::uint32_t kCode = MakeIoctlCode("GMIT");
  ioctl_mask_iterator() : ioctl_request{kCode} {}
  const wchar_t* pattern = nullptr;
  std::unique_ptr<i_dir::iterator> iterator;  // out
};

// "GSEC": where the current position lies on the volume. sector is -1 in a
// hole that holds no clusters; sector_count counts the sectors from there to
// the end of its extent.
struct ioctl_sector_location : ioctl_request {
  static constexpr std::uint32_t kCode = MakeIoctlCode("GSEC");
  ioctl_sector_location() : ioctl_request{kCode} {}
  std::int64_t sector = 0;        // out
  std::int64_t sector_count = 0;  // out
  bool valid = false;             // out
};

// "SPHI": the I/O priority hint of the file's handle (0 very low to 3 high).
struct ioctl_io_priority : ioctl_request {
  static constexpr std::uint32_t kCode = MakeIoctlCode("SPHI");
  ioctl_io_priority() : ioctl_request{kCode} {}
  std::uint32_t hint = 0;
};

// "OFBS": an entry opened for reading with backup semantics (folders open
// too); shared lets others read, write and delete it meanwhile, else only
// read it.
struct ioctl_backup_open : ioctl_request {
  static constexpr std::uint32_t kCode = MakeIoctlCode("OFBS");
  ioctl_backup_open() : ioctl_request{kCode} {}
  const wchar_t* name = nullptr;
  bool shared = false;
  std::unique_ptr<ri_file> file;  // out
};

// "SSFN": gives an entry the short (8.3) name; an empty one removes it.
struct ioctl_set_short_name : ioctl_request {
  static constexpr std::uint32_t kCode = MakeIoctlCode("SSFN");
  ioctl_set_short_name() : ioctl_request{kCode} {}
  const wchar_t* name = nullptr;
  const wchar_t* short_name = nullptr;
};

// "CRPT": encrypts (or decrypts) an entry with the system's file encryption.
struct ioctl_encryption : ioctl_request {
  static constexpr std::uint32_t kCode = MakeIoctlCode("CRPT");
  ioctl_encryption() : ioctl_request{kCode} {}
  const wchar_t* name = nullptr;
  bool encrypt = false;
};

// "KCPY": up to `size` bytes from the source's position to this file's,
// copied inside the system; the pending errors are not touched. `copied`
// counts what moved; `supported` turns false when the system cannot go on
// (another kind of file, another file system, a failure), and the caller
// moves the rest through memory, meeting any error there.
struct ioctl_copy_from : ioctl_request {
  static constexpr std::uint32_t kCode = MakeIoctlCode("KCPY");
  ioctl_copy_from() : ioctl_request{kCode} {}
  i_file* source = nullptr;
  std::uint64_t size = 0;
  std::uint64_t copied = 0;  // out
  bool supported = false;    // out
};
