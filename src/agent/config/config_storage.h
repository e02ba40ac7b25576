#pragma once
#include <cstddef>
#include <string>

// Reading and writing the agent's files by their Windows paths.
namespace Tlv {

// The agent's files are a few lines; anything larger is refused unread.
inline constexpr std::size_t kMaxConfigFileSize = 1024 * 1024;

enum class ConfigRead { Read, Missing, TooLarge };

// The whole file; Missing when it cannot be opened as a regular file.
ConfigRead ReadConfigText(const std::string& windowsPath, std::string& text);

// Replaces the file whole (a new file renamed over the old one), readable
// and writable by its owner only. Raises std::ios_base::failure.
void WriteConfigText(const std::string& windowsPath, const std::string& text);

}  // namespace Tlv
