#pragma once

// Turns the difference between two database snapshots into the streams of a
// Windows Installer transform: the string pool ("_StringPool",
// "_StringData"), one stream per changed table whose rows each start with a
// mask (0: delete the keyed row; low bit set: a whole row of the count in
// the high byte; else the changed columns' bits, keys always present), the
// "_Tables" and "_Columns" rows of new tables, the streams of changed
// stream fields ("Table.Key1.Key2"), and the streams outside tables and the
// sub-storages that are new or changed. A transform cannot remove a stream
// or storage outside the tables: those only the reference has stay.
// Private to the Windows Installer stand-in.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/linux/msi/transform/compound_writer.h"
#include "platform/linux/msi/transform/database_snapshot.h"

namespace Platform::MsiInternal {

enum class TransformDiff {
  Written,
  NoDifference,
  Unsupported,  // a table of both databases whose columns differ
  BadText,      // a text the reference's codepage cannot hold
  Unreadable,   // a stream of the target that cannot be read
};

// The bytes of the target's stream outside tables of that name; false when
// it cannot be read.
using LooseStreamLoader = std::function<bool(const std::string& name, std::string& bytes)>;

// The transform's root storage that turns reference into target (its class
// not yet set). A stream the loader cannot read is a failure (Unreadable).
TransformDiff EncodeTransform(const DatabaseSnapshot& target, const DatabaseSnapshot& reference,
                              const LooseStreamLoader& loadStream, CompoundStorage& transform);

}  // namespace Platform::MsiInternal
