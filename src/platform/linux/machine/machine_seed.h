#pragma once
#include <string>

#include "platform/linux/machine/machine_db.h"
#include "platform/machine/machine_profile.h"

// Filling a new machine database from a profile. Callers hold a transaction.
namespace Platform {

// True when the database holds a machine (its profile setting is written last).
bool IsMachineSeeded(MachineDb& db);

void SeedMachine(MachineDb& db, const MachineProfile& profile);
// Throws MachineDbError for an unknown profile name.
void SeedMachine(MachineDb& db, const std::string& profileName);

}  // namespace Platform
