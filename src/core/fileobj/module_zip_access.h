#pragma once

// The program's resource archive as the core library reaches it. The archive
// itself is opened by the file layer, which installs its provider at start-up
// (the core library cannot call up into it).

#include "core/fileobj/resource_archive_entries.h"

#include <cstdint>
#include <memory>

namespace Common {

// Returns the process-wide archive (owned by the provider, shared by every
// caller), or null when there is none.
using ModuleZipProvider = ResourceArchive* (*)();

// Installs the provider and arms the loading of the UI language's message
// catalog on the next GetLocalizedString.
void SetModuleZipProvider(ModuleZipProvider provider) noexcept;

// The provider's archive; null without a provider or an archive.
ResourceArchive* GetModuleZipArchive() noexcept;

}  // namespace Common

// The whole entry of the resource archive in the preferred UI language (else
// the root entry); null when there is no archive, no such entry, or it is
// empty or unreadable. `size`, when given, receives its size.
std::unique_ptr<std::uint8_t[]> ReadModuleZipEntry(const char* name, std::uint32_t* size = nullptr);
