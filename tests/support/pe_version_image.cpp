/*
 * Makes a PE image with a chosen version through the platform layer and writes it to the host file
 * that a Windows path stands for.
 */
#include "support/pe_version_image.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/files/drive_map.h"
#include "platform/machine/version_image.h"

namespace TestSupport {

std::vector<std::uint8_t> MakePeVersionImage(std::uint16_t major, std::uint16_t minor, std::uint16_t build,
                                             std::uint16_t revision) {
  return Platform::MakeVersionImage(major, minor, build, revision);
}

void WritePeVersionFile(const std::wstring& windowsPath, std::uint16_t major, std::uint16_t minor,
                        std::uint16_t build, std::uint16_t revision) {
  std::string host;
  // Checked before anything is created, so a path without a host counterpart leaves no folder
  // behind.
  if (!Platform::WindowsPathToHost(windowsPath, host)) throw std::runtime_error("no host path");
  // An ofstream makes the file but not its folders; folders already there are no error.
  std::filesystem::create_directories(std::filesystem::path(host).parent_path());
  const auto bytes = MakePeVersionImage(major, minor, build, revision);
  // The temporary stream closes at the end of this statement, so the file can be read on return.
  std::ofstream(host, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

}  // namespace TestSupport
