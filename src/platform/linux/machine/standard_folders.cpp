/*
 * Lays out the C: drive of a machine as root/drive_c and puts a small msi.dll with a fitting
 * version into its System32 folder.
 */
#include "platform/linux/machine/standard_folders.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/machine/machine_text.h"
#include "platform/machine/version_image.h"

namespace Platform {

void MakeStandardFolders(const std::string& root, const MachineProfile& profile) {
  const std::string user = "Users/" + Utf16UnitsToUtf8(profile.userName);
  // Only the deepest folders are listed, because create_directories makes the parents as well.
  std::vector<std::string> folders = {"Windows/System32", "Windows/Temp", "Program Files/Common Files",
                                      "ProgramData/Microsoft/Windows/Start Menu/Programs", user + "/AppData/Local",
                                      user + "/AppData/Roaming"};
  if (profile.architecture == kArchitectureAmd64) folders.push_back("Program Files (x86)/Common Files");
  // With an error_code the call does not throw, so one folder that cannot be made does not stop
  // the others.
  std::error_code ignored;
  for (const std::string& folder : folders) std::filesystem::create_directories(root + "/drive_c/" + folder, ignored);
  // The Windows Installer the system shipped with: 3.1 on XP and 2003, 4.0 on Vista and 2008, else 5.0.
  const std::uint16_t msiMajor = profile.major < 6 ? 3 : profile.major == 6 && profile.minor == 0 ? 4 : 5;
  const std::uint16_t msiMinor = msiMajor == 3 ? 1 : 0;
  const std::vector<std::uint8_t> msi =
      MakeVersionImage(msiMajor, msiMinor, static_cast<std::uint16_t>(profile.build), 1);
  // Written after the loop because it needs Windows/System32. The stream truncates an existing
  // file, so the same profile gives the same bytes again.
  std::ofstream(root + "/drive_c/Windows/System32/msi.dll", std::ios::binary)
      .write(reinterpret_cast<const char*>(msi.data()), static_cast<std::streamsize>(msi.size()));
}

}  // namespace Platform
