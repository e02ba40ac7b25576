#include "platform/machine/machine_root.h"

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <vector>
#include <cerrno>
#include <cstdlib>
#include <mutex>

#include "platform/system/last_error.h"
#include "platform/machine/machine_text.h"
#include "platform/machine/version_image.h"
#include "platform/linux/machine/machine_seed.h"
#include "platform/linux/machine/machine_db.h"

namespace Platform {
namespace {

struct RootState {
  std::mutex mutex;
  std::string testRoot;
  std::atomic<std::uint64_t> generation{1};
};
RootState& State() {
  static RootState state;
  return state;
}

std::string StripSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string NormalRoot() {
  if (const char* root = std::getenv("ORVA_MACHINE_ROOT"); root != nullptr && *root != 0)
    return StripSlashes(root);
  std::string state;
  if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg != nullptr && *xdg == '/') {
    state = xdg;
  } else {
    const char* home = std::getenv("HOME");
    state = std::string(home != nullptr && *home != 0 ? home : "/tmp") + "/.local/state";
  }
  return StripSlashes(state) + "/orva/machine";
}

}  // namespace

std::string GetMachineRoot() {
  RootState& state = State();
  std::lock_guard lock(state.mutex);
  if (!state.testRoot.empty()) return state.testRoot;
  return NormalRoot();
}

void SetMachineRootForTesting(const std::string& root) {
  RootState& state = State();
  std::lock_guard lock(state.mutex);
  state.testRoot = root.empty() ? root : StripSlashes(root);
  state.generation.fetch_add(1);
}

std::uint64_t MachineRootGeneration() noexcept { return State().generation.load(); }

namespace {

// The folders every Windows installation has, so that the shell finds them
// without being asked to create them, and the Windows Installer's library,
// whose version installers check.
void MakeStandardFolders(const std::string& root, const MachineProfile& profile) {
  const std::string user = "Users/" + Utf16UnitsToUtf8(profile.userName);
  std::vector<std::string> folders = {"Windows/System32", "Windows/Temp", "Program Files/Common Files",
                                      "ProgramData/Microsoft/Windows/Start Menu/Programs", user + "/AppData/Local",
                                      user + "/AppData/Roaming"};
  if (profile.architecture == kArchitectureAmd64) folders.push_back("Program Files (x86)/Common Files");
  std::error_code ignored;
  for (const std::string& folder : folders) std::filesystem::create_directories(root + "/drive_c/" + folder, ignored);
  // The Windows Installer the system shipped with: 3.1 on XP and 2003, 4.0 on Vista and 2008, else 5.0.
  const std::uint16_t msiMajor = profile.major < 6 ? 3 : profile.major == 6 && profile.minor == 0 ? 4 : 5;
  const std::uint16_t msiMinor = msiMajor == 3 ? 1 : 0;
  const std::vector<std::uint8_t> msi =
      MakeVersionImage(msiMajor, msiMinor, static_cast<std::uint16_t>(profile.build), 1);
  std::ofstream(root + "/drive_c/Windows/System32/msi.dll", std::ios::binary)
      .write(reinterpret_cast<const char*>(msi.data()), static_cast<std::streamsize>(msi.size()));
}

}  // namespace

std::uint32_t CreateMachine(const std::string& root, const std::string& profile) {
  const MachineProfile* found = FindMachineProfile(profile);
  if (found == nullptr || root.empty()) return Win32::ERROR_INVALID_PARAMETER;
  try {
    MachineDb db(StripSlashes(root), false);
    MachineTransaction transaction(db);
    if (IsMachineSeeded(db)) return Win32::ERROR_ALREADY_EXISTS;
    SeedMachine(db, profile);
    transaction.Commit();
    MakeStandardFolders(StripSlashes(root), *found);
    return 0;
  } catch (const MachineDbError&) {
    return Win32::ERROR_ACCESS_DENIED;
  } catch (const std::bad_alloc&) {
    return Win32::ERROR_OUTOFMEMORY;
  }
}

}  // namespace Platform
