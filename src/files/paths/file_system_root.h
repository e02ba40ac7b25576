#pragma once

// The one entry point to the local and network file system: a read-write
// directory on the process's current directory, from which any absolute
// path, or any path relative to that directory, is opened.

#include "core/fileobj/file_object_dir.h"

#include <memory>

// A new NT directory (files/winnt/winnt_dir.h) on the current directory as it was
// at the first call of the process: later roots stand on the same directory
// even when the current directory has changed since. Null when it cannot be
// allocated.
std::unique_ptr<rio_dir> CreateFileSystemRoot();
