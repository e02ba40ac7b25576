/*
 * Finds the folder that holds the agent's files, joins and splits paths below it and makes missing
 * folders. Paths stay Windows paths in UTF-8 until MakeFolder maps each one to the host just
 * before touching the disk.
 */
#include "agent/config/agent_home.h"

#include <sys/stat.h>

#include <cerrno>

#include "agent/text/environment_value.h"
#include "core/strings/text_conversion.h"
#include "platform/files/drive_map.h"
#include "platform/shell/shell.h"

namespace Tlv {
namespace {

bool IsFolder(const std::string& hostPath) {
  struct stat status {};
  return ::stat(hostPath.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool MakeFolder(const std::string& windowsPath) {
  std::string hostPath;
  if (!Platform::WindowsPathToHost(Common::Utf8ToWString(windowsPath), hostPath)) return false;
  if (IsFolder(hostPath)) return true;
  // Another process may make the folder between the check and mkdir, so EEXIST counts as success
  // if a folder is there now.
  return ::mkdir(hostPath.c_str(), 0700) == 0 || (errno == EEXIST && IsFolder(hostPath));
}

}  // namespace

std::string GetAgentHome() {
  std::string home = ReadEnvironmentValue(L"TOLVYN_HOME").value_or("");
  // A value of just "\" becomes empty here and falls through to the default folder.
  if (!home.empty() && home.back() == '\\') home.pop_back();
  if (!home.empty()) return home;
  std::wstring common;
  // The folder exists on every Windows; a fresh emulated machine makes it on demand.
  const auto csidl = Platform::Win32::CSIDL_COMMON_APPDATA | Platform::Win32::CSIDL_FLAG_CREATE;
  // A failed call (high bit set) leaves no folder.
  if ((Platform::SHGetFolderPathW(csidl, common) & 0x80000000u) != 0) common.clear();
  return Common::WideToUtf8String(common) + "\\Quorbel\\Agent";
}

std::string JoinPath(const std::string& home, const std::string& relative) {
  if (home.empty()) return relative;
  std::string path = home;
  if (path.back() == '\\') path.pop_back();
  // A leading "\" of relative serves as the separator: "C:\a\" and "\b" give "C:\a\b".
  if (!relative.empty() && relative.front() != '\\') path += '\\';
  return path + relative;
}

std::string GetParentDirectory(const std::string& path) {
  const std::size_t separator = path.find_last_of("\\/");
  if (separator == std::string::npos) return path;
  return path.substr(0, separator + 1);
}

int CreateDirectories(const std::string& path) {
  // For "C:\a\b.txt" the separator at 2 is skipped as the drive root, the one at 4 makes "C:\a",
  // and "b.txt" is left alone. Starting at 1 avoids an empty folder name for a leading separator.
  for (std::size_t i = 1; i < path.size(); ++i) {
    if (path[i] != '\\' && path[i] != '/') continue;
    if (path[i - 1] == ':') continue;
    if (!MakeFolder(path.substr(0, i))) return -1;
  }
  return 0;
}

}  // namespace Tlv
