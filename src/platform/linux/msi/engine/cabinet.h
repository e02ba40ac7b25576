#pragma once
#include <map>
#include <string>

// Cabinets of a package, read with libgcab.
namespace Platform::MsiEngine {

// Extracts the entries named in names (entry name -> file name) into
// folder, each under its given name; other entries are skipped. False with
// a description when the cabinet cannot be read, its data fails its
// checksum, or a named entry is missing.
bool ExtractCabinet(const std::string& cabinet, const std::map<std::string, std::string>& names,
                    const std::string& folder, std::string& error);

}  // namespace Platform::MsiEngine
