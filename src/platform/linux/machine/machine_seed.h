#pragma once
#include <string>

#include "platform/linux/database/machine_db.h"
#include "platform/machine/machine_profile.h"

// Making a new machine from a profile.
namespace Platform {

// True when the database holds a machine (its profile setting is written last).
bool IsMachineSeeded(MachineDb& db);

// Makes the machine of db's root from the profile unless it holds one: the
// database seeded and the standard folders made in one transaction, so
// whoever sees the machine also finds its folders. `orva-machine init` and a
// machine's first use both make it here. False when it already existed.
bool MakeMachineIfNew(MachineDb& db, const MachineProfile& profile);

}  // namespace Platform
