#pragma once

// Writes into an open libmsi database what turns one snapshot of it into
// another (a transform's result): tables dropped and made, rows removed,
// added and replaced, and the streams outside tables whose bytes the new
// snapshot holds. Sub-storages are not written: libmsi 0.101 damages a
// database whose sub-storage holds a stream past the mini-stream cutoff, and
// the installation engine never reads them. Table and column names come
// from outside input, so only plain identifiers reach a query's text;
// values are always bound. The caller commits. Private to the Windows
// Installer stand-in.

#include <libmsi.h>

#include <string>

#include "platform/linux/msi/transform/database_snapshot.h"

namespace Platform::MsiInternal {

// False, with problem set and the database part-changed, on a name that is
// no plain identifier, a table without a key, or a query libmsi refuses.
bool WriteSnapshotChanges(LibmsiDatabase* database, const DatabaseSnapshot& before, const DatabaseSnapshot& after,
                          std::string& problem);

}  // namespace Platform::MsiInternal
