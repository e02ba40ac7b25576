#pragma once

// Rebuilds one file or folder from the chunks of a backup: attributes first,
// then the BackupRead stream (or raw encrypted data, or plain content), then
// the attributes and times. An entry that cannot be opened for writing is
// compared with the backed-up stream instead and passes when equal.
//
// The entry is always opened without following a link at its place, so
// nothing is written through a reparse point; callers keep the path inside
// the folder they restore into.

#include "core/error/error.h"
#include "files/backup/backup_model.h"
#include "files/paths/token_substitution.h"

Common::Error RestoreFile(const wchar_t* path, const ioctl_restore& request, const SubstituteToken& token);
