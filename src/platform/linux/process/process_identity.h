#pragma once

#include <string>

#include "platform/process/process.h"

// Internal: the emulated account a child process runs as.
namespace Platform::Detail {

// "DOMAIN\name" of the identity (empty for the process's own); false with
// the last error when a logon is refused or the account is unknown.
bool ResolveProcessIdentity(const ProcessIdentity& identity, std::string& account);

}  // namespace Platform::Detail
