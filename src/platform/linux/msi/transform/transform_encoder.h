#pragma once

// Turns the difference between two database snapshots into the streams of a
// Windows Installer transform: the string pool ("_StringPool",
// "_StringData"), one stream per changed table whose rows each start with a
// mask (0: delete the keyed row; low bit set: a whole row of the count in
// the high byte; else the changed columns' bits, keys always present), the
// "_Tables" and "_Columns" rows of new tables, and the streams of changed
// stream fields ("Table.Key1.Key2"). Private to the Windows Installer
// stand-in.

#include <cstdint>
#include <vector>

#include "platform/linux/msi/transform/compound_writer.h"
#include "platform/linux/msi/transform/database_snapshot.h"

namespace Platform::MsiInternal {

enum class TransformDiff {
  Written,
  NoDifference,
  Unsupported,  // a table of both databases whose columns differ
  BadText,      // a text the reference's codepage cannot hold
};

// The transform's streams that turn reference into target.
TransformDiff EncodeTransform(const DatabaseSnapshot& target, const DatabaseSnapshot& reference,
                              std::vector<CompoundStream>& streams);

}  // namespace Platform::MsiInternal
