#pragma once

// The injected block of a signed PE program: its payload sits at the end of
// the last entry of the certificate table, followed by the marker "ZQ\0\0"
// and the payload's length (u32, little-endian), so the file's end reads
//   payload (N bytes) | "ZQ" 0 0 | N
// A payload beginning with "incipiens" is the placeholder of a file that
// carries no settings.
//
// Every offset and length read from the file is bounded by the file's size
// and computed in 64 bits, so a crafted header cannot wrap an offset or make
// the walk go round.

#include <cstdint>
#include <vector>

#include "core/fileobj/file_object.h"

namespace Injection {

struct CertificateTableInfo {
  std::uint32_t sizeFieldPosition = 0;  // the size field of the table's directory entry
  std::uint32_t tableSize = 0;
  std::uint32_t lastEntryPosition = 0;
  std::uint32_t lastEntryLength = 0;
};

// False when the file is not a PE32 or PE32+ file with a certificate table
// whose entries end exactly at the table's end. Raises 0x028B0001 on read
// errors.
bool AnalyzeFile(ri_file& file, CertificateTableInfo& info);

// True with the payload; false when the file carries no block (no marker, a
// length that does not fit the last entry, the placeholder). Raises
// 0x028B0001 on read errors.
bool ReadInjectedData(ri_file& file, const CertificateTableInfo& info, std::vector<std::uint8_t>& payload);

}  // namespace Injection
