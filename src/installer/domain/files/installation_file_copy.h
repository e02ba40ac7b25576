#pragma once

// The byte copies behind Extract with a target and CopyTo of the sources on
// disk. Both refuse a name that would leave the target (installation_file_names.h)
// before they create anything, and report a failed read (0x01760023) or write
// (0x01760024) instead of leaving a short file behind silently; a file
// created before a failure stays in the target.

#include <cstdint>
#include <memory>
#include <string>

#include "installer/domain/files/installation_files.h"

namespace EnterpriseInstaller {

// The file of that name created in the target, replacing one that exists:
// read-write, or write-only. A name that would leave the target, or a failed
// create, raises 0x01760022 before anything is made.
std::unique_ptr<rio_file> CreateReadWriteInTarget(rio_dir& target, const std::wstring& name);
std::unique_ptr<ro_file> CreateWriteInTarget(rio_dir& target, const std::wstring& name);

// Opens the file with source.Open, creates it in the target (read-write,
// replacing) and copies it in chunks of 64 KiB; its full path in the target.
std::wstring ExtractToDirectory(InstallationFiles& source, const std::wstring& name, rio_dir& target);

// CopyTo of the ZIP, folder and embedded sources: one 1 MiB buffer; after each
// read `copied` grows and progress reports copied * 100 / total (100 when
// total is not positive); after each write a signalled cancel event raises
// 0x01760006. An empty file thus ends at its first, empty read.
void CopyFileToDirectory(ProgressCallback& progress, InstallationFiles& source, rio_dir& target,
                         const std::wstring& name, std::int64_t total, std::int64_t& copied,
                         Common::Event& cancel);

}  // namespace EnterpriseInstaller
