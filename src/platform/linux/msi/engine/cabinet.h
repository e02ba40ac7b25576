#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Cabinets of a package, read with libgcab.
namespace Platform::MsiEngine {

// A file taken out of a cabinet, waiting to be placed: in memory, or in a
// file of the run's work folder.
struct StagedFile {
  std::string path;  // empty while the bytes are in memory
  std::string bytes;
};

// What a run keeps in memory at most: the files of small packages are then
// never written twice, nor gathered in a work folder that is slow to remove.
inline constexpr std::uint64_t kStagedInMemory = std::uint64_t{32} << 20;

// Extracts the entries named in entries (entry name -> index into staged)
// into staged: into memory when their sizes add up to memoryLeft or less
// (which is then lowered by them), else into files of folder
// ("file-<index>"). The entry's name never decides where a file lands.
// False with a description when the cabinet cannot be read, its data fails
// its checksum, or a named entry is missing.
bool ExtractCabinet(const std::string& cabinet, const std::map<std::string, std::size_t>& entries,
                    const std::string& folder, std::uint64_t& memoryLeft, std::vector<StagedFile>& staged,
                    std::string& error);

}  // namespace Platform::MsiEngine
