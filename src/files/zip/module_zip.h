#pragma once

// The process-wide resource archive, opened once by whichever caller comes
// first and shared by all; and its installation as the core library's
// provider, which also arms the loading of the localized message catalog.

#include "core/fileobj/module_zip_access.h"
#include "files/zip/resource_archive.h"

#include <memory>
#include <string>

// The archive of the program's own file (see OpenResourceZip), or null when
// there is none (the next call tries again). Never destroyed by callers.
Files::ZipResourceArchive* GetModuleZip();

// The entry in the preferred UI language (else at the root) opened for
// reading, or null. Only names whose characters all lie below U+0100 reach
// their entry: each unit is narrowed to its low byte.
std::unique_ptr<si_file> OpenModuleZipEntry(const wchar_t* name);

namespace Files {

// Makes GetModuleZip the core library's resource archive. The program calls
// it first thing at start-up.
void InstallModuleZip() noexcept;

// Opens the archive of this file instead of the program's own; only before
// the first successful GetModuleZip.
void SetModuleZipPathForTesting(const std::string& path);

}  // namespace Files
