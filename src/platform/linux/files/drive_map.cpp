/*
 * Translates Windows paths to host paths and back, and answers which drives exist. Text is parsed
 * into a drive or a server and share, plus elements with "." and ".." already applied; the
 * elements are then matched one by one against the disk, ignoring case where the exact name is
 * missing. The way back picks the deepest drive or UNC folder that contains the host path and
 * falls back to Z:. Relative paths use both directions, as the host's current directory is first
 * turned into a Windows path. Drive overrides and the record of the made system drive share one
 * mutex.
 */
#include "platform/files/drive_map.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include "platform/system/ascii_text.h"
#include "platform/system/last_error.h"
#include "platform/machine/machine_fold.h"
#include "platform/machine/machine_root.h"
#include "platform/machine/machine_text.h"

namespace Platform {
namespace {

// An empty folder stands for the default folder of the letter.
struct DriveSetting {
  std::string folder;
  std::uint32_t type = Win32::DRIVE_FIXED;
};

struct DriveState {
  std::mutex mutex;
  // Keyed by upper-case letters; lookup and setting both fold the letter first.
  std::map<wchar_t, DriveSetting> overrides;
  // The machine generation whose system drive was last made.
  std::uint64_t madeGeneration = ~std::uint64_t{0};
  std::string madeFolder;
};

DriveState& State() {
  static DriveState state;
  return state;
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The colon is refused as well. Drive prefixes are cut off before elements are checked, so
// "C:\a:b" fails on its second colon.
bool IsValidNameUnit(wchar_t c) {
  if (c < 32) return false;
  switch (c) {
    case L'<': case L'>': case L'"': case L'|': case L'?': case L'*': case L':': return false;
    default: return true;
  }
}

// The host root already ends in a separator, so joining it plainly would give "//name".
std::string JoinHost(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// The folder of the system drive, made (with Windows\Temp, where the
// machine's TEMP points) once per machine.
std::string SystemDriveFolder() {
  DriveState& state = State();
  const std::uint64_t generation = MachineRootGeneration();
  const std::string folder = GetMachineRoot() + "/drive_c";
  std::lock_guard lock(state.mutex);
  // Both values are compared, so a new generation makes the folders again even under the same
  // path. The initial generation of all ones stands for none made yet.
  if (state.madeGeneration != generation || state.madeFolder != folder) {
    // The root is private to its owner, as a machine made there would be.
    ::mkdir(GetMachineRoot().c_str(), 0700);
    const std::string windows = folder + "/Windows";
    // mkdir makes one level at a time, so parents come first. Results are ignored, since the
    // folders usually exist already.
    for (const std::string& path : {folder, windows, windows + "/Temp"}) ::mkdir(path.c_str(), 0755);
    state.madeGeneration = generation;
    state.madeFolder = folder;
  }
  return folder;
}

std::string DefaultFolder(wchar_t letter) {
  if (letter == L'C') return SystemDriveFolder();
  if (letter == L'Z') return "/";
  return {};
}

// False when the letter has no drive. An override is looked at before the defaults, so one of type
// DRIVE_NO_ROOT_DIR hides even C: or Z:.
bool LookupDrive(wchar_t letter, DriveSetting& drive) {
  letter = UpperAscii(letter);
  {
    DriveState& state = State();
    std::lock_guard lock(state.mutex);
    if (auto found = state.overrides.find(letter); found != state.overrides.end()) {
      if (found->second.type == Win32::DRIVE_NO_ROOT_DIR) return false;
      drive = found->second;
    } else if (letter == L'C' || letter == L'Z') {
      // Callers may pass the same variable for several letters; without this reset the folder of
      // the previous drive would be kept.
      drive = DriveSetting{};
    } else {
      return false;
    }
  }
  // Must stay outside the block above: for C: this reaches SystemDriveFolder, which takes the same
  // non-recursive mutex.
  if (drive.folder.empty()) drive.folder = DefaultFolder(letter);
  return !drive.folder.empty();
}

std::string CurrentHostDirectory() {
  char buffer[PATH_MAX];
  // getcwd fails when the current directory was deleted or is unreachable; the root then stands
  // in.
  return ::getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string("/");
}

// Takes the separator-split elements of text into parsed, applying "." and "..".
bool AppendElements(std::wstring_view text, WindowsPath& parsed) {
  // Adds to what parsed already holds, so ".." can climb out of a current directory: {x, y} with
  // "..\z" gives {x, z}. At the top ".." has no effect, and repeated separators yield empty
  // elements that are skipped. On failure parsed may hold part of the text.
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = start;
    while (end < text.size() && !IsSeparator(text[end])) ++end;
    const std::wstring_view element = text.substr(start, end - start);
    if (element == L"..") {
      if (!parsed.elements.empty()) parsed.elements.pop_back();
    } else if (!element.empty() && element != L".") {
      for (wchar_t c : element) {
        if (!IsValidNameUnit(c)) {
          SetLastError(Win32::ERROR_INVALID_NAME);
          return false;
        }
      }
      parsed.elements.emplace_back(element);
    }
    start = end + 1;
  }
  return true;
}

// "\\server\share\rest" after the two leading separators.
bool ParseUnc(std::wstring_view rest, WindowsPath& parsed) {
  WindowsPath elements;
  if (!AppendElements(rest, elements)) return false;
  if (elements.elements.empty()) {
    SetLastError(Win32::ERROR_BAD_NETPATH);
    return false;
  }
  // Drive 0 marks a UNC path for the other functions. A server without a share is accepted here
  // and refused later by WindowsPathToHost.
  parsed.drive = 0;
  parsed.server = elements.elements[0];
  if (elements.elements.size() > 1) parsed.share = elements.elements[1];
  if (elements.elements.size() > 2) {
    parsed.elements.assign(elements.elements.begin() + 2, elements.elements.end());
  }
  return true;
}

// This does not recurse without end: HostPathToWindows returns text with a drive and separator or
// a UNC start, and neither form needs the current directory. It fails when a host folder name
// holds a character that Windows names may not have.
bool CurrentDirectory(WindowsPath& parsed) {
  return ParseWindowsPath(HostPathToWindows(CurrentHostDirectory()), parsed);
}

bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (FoldUnitCase(text[i]) != FoldUnitCase(prefix[i])) return false;
  }
  return true;
}

// The on-disk name in folder that equals name without case; empty when none.
std::string FindNoCase(const std::string& folder, const std::wstring& name) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return {};
  const std::wstring wanted = FoldNameCase(name);
  while (const dirent* entry = ::readdir(dir.get())) {
    if (FoldNameCase(Utf8ToUtf16Units(entry->d_name)) == wanted) return entry->d_name;
  }
  return {};
}

// folder joined with one element: the exact name when it exists, else a
// case-insensitive match, else the caller's name. `exists` turns false at
// the first element that is not there.
std::string ResolveElement(const std::string& folder, const std::wstring& element, bool& exists) {
  const std::string name = Utf16UnitsToUtf8(element);
  const std::string exact = JoinHost(folder, name);
  // Below a missing element nothing can exist, so the remaining names are joined without touching
  // the disk.
  if (!exists) return exact;
  struct stat st;
  if (::lstat(exact.c_str(), &st) == 0) return exact;
  // Only a missing name starts the slower folder scan: for "docs" on a disk with "Docs" it returns
  // the latter. Other errors, such as denied access, keep the caller's spelling.
  if (errno == ENOENT) {
    const std::string found = FindNoCase(folder, element);
    if (!found.empty()) return JoinHost(folder, found);
  }
  exists = false;
  return exact;
}

// Works on the text alone, without following links: "/a/./b/../c" gives {a, c}, and "/" gives no
// parts.
std::vector<std::string> SplitHost(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  return parts;
}

// Compares whole parts, so "/mnt/data" is not a prefix of "/mnt/database". An empty prefix, the
// host root, matches every path.
bool IsPrefix(const std::vector<std::string>& prefix, const std::vector<std::string>& path) {
  if (prefix.size() > path.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (prefix[i] != path[i]) return false;
  }
  return true;
}

// A folder that cannot be resolved, for example because it does not exist yet, is returned
// unchanged.
std::string RealFolder(const std::string& folder) {
  char buffer[PATH_MAX];
  return ::realpath(folder.c_str(), buffer) != nullptr ? std::string(buffer) : folder;
}

}  // namespace

// A bare root keeps its trailing separator. "C:" without it would be parsed as relative to the
// current directory, which would break CurrentDirectory.
std::wstring WindowsPath::ToString() const {
  std::wstring text;
  if (drive != 0) {
    text = {drive, L':'};
    if (elements.empty()) text += L'\\';
  } else {
    text = L"\\\\" + server;
    if (!share.empty()) text += L"\\" + share;
    if (elements.empty()) text += L'\\';
  }
  for (const std::wstring& element : elements) text += L"\\" + element;
  return text;
}

// The prefixed forms are tested first because "\\?\" also starts like a UNC path. False means the
// last error is set.
bool ParseWindowsPath(std::wstring_view path, WindowsPath& parsed) {
  parsed = WindowsPath{};
  if (path.empty()) {
    SetLastError(Win32::ERROR_PATH_NOT_FOUND);
    return false;
  }
  // "\\?\", "\??\" and "\\.\" lead to the same namespace here.
  if (path.size() >= 4 && path[0] == L'\\' && (path[1] == L'\\' || path[1] == L'?') &&
      (path[2] == L'?' || path[2] == L'.') && path[3] == L'\\') {
    const std::wstring_view rest = path.substr(4);
    // The separator test keeps "UNCLE" out. For "UNC\srv\x" four characters are skipped and
    // "srv\x" is parsed; a bare "UNC" leaves nothing and fails with ERROR_BAD_NETPATH.
    if (StartsWithNoCase(rest, L"UNC") && (rest.size() == 3 || IsSeparator(rest[3]))) {
      return ParseUnc(rest.substr(rest.size() == 3 ? 3 : 4), parsed);
    }
    // After a prefix the drive must be followed by a separator or the end; "C:foo" is refused here
    // rather than taken as relative.
    if (rest.size() >= 2 && IsAsciiLetter(rest[0]) && rest[1] == L':' &&
        (rest.size() == 2 || IsSeparator(rest[2]))) {
      parsed.drive = UpperAscii(rest[0]);
      return AppendElements(rest.substr(2), parsed);
    }
    SetLastError(Win32::ERROR_PATH_NOT_FOUND);
    return false;
  }
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    return ParseUnc(path.substr(2), parsed);
  }
  if (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == L':') {
    const wchar_t drive = UpperAscii(path[0]);
    const std::wstring_view rest = path.substr(2);
    if (rest.empty() || !IsSeparator(rest[0])) {
      // Relative to the current directory when it is on that drive.
      WindowsPath current;
      // With the current directory at C:\a, "C:foo" becomes C:\a\foo; when it is on another drive
      // the result is C:\foo.
      if (CurrentDirectory(current) && current.drive == drive) parsed = current;
    }
    parsed.drive = drive;
    return AppendElements(rest, parsed);
  }
  if (!CurrentDirectory(parsed)) return false;
  // A single leading separator keeps the current drive, or server and share, and starts again at
  // its root.
  if (IsSeparator(path[0])) parsed.elements.clear();
  return AppendElements(path, parsed);
}

// Missing elements are no error: the path is still built with the caller's names, so it can be
// used to create something. Only the drive, or the server and share, must exist.
bool WindowsPathToHost(const WindowsPath& path, std::string& host) {
  bool exists = true;
  std::string current;
  if (path.drive != 0) {
    DriveSetting drive;
    if (!LookupDrive(path.drive, drive)) {
      SetLastError(Win32::ERROR_PATH_NOT_FOUND);
      return false;
    }
    current = drive.folder;
  } else {
    current = ResolveElement(GetMachineRoot() + "/unc", path.server, exists);
    if (!exists) {
      SetLastError(Win32::ERROR_BAD_NETPATH);
      return false;
    }
    current = ResolveElement(current, path.share, exists);
    // The empty share needs its own test, because joining an empty name gives the server folder
    // itself, which exists.
    if (path.share.empty() || !exists) {
      SetLastError(Win32::ERROR_BAD_NET_NAME);
      return false;
    }
  }
  for (const std::wstring& element : path.elements) current = ResolveElement(current, element, exists);
  host = std::move(current);
  return true;
}

bool WindowsPathToHost(std::wstring_view path, std::string& host) {
  WindowsPath parsed;
  return ParseWindowsPath(path, parsed) && WindowsPathToHost(parsed, host);
}

std::wstring HostPathToWindows(const std::string& host) {
  const std::vector<std::string> parts = SplitHost(host);
  struct Candidate {
    wchar_t drive;  // 0: the UNC folder
    std::vector<std::string> folder;
  };
  std::vector<Candidate> candidates;
  auto add = [&](wchar_t drive, const std::string& folder) {
    candidates.push_back({drive, SplitHost(folder)});
    // The current directory comes from getcwd with links resolved, so a machine root reached
    // through a link would not match by its given name alone.
    const std::string real = RealFolder(folder);
    if (real != folder) candidates.push_back({drive, SplitHost(real)});
  };
  {
    DriveState& state = State();
    std::lock_guard lock(state.mutex);
    for (const auto& [letter, setting] : state.overrides) {
      if (!setting.folder.empty() && setting.type != Win32::DRIVE_NO_ROOT_DIR) {
        candidates.push_back({letter, SplitHost(setting.folder)});
      }
    }
  }
  add(L'C', GetMachineRoot() + "/drive_c");
  add(0, GetMachineRoot() + "/unc");

  const Candidate* best = nullptr;
  for (const Candidate& candidate : candidates) {
    if (!IsPrefix(candidate.folder, parts)) continue;
    // The UNC folder itself has no server part to name, so it is left to the other candidates or
    // to Z:.
    if (candidate.drive == 0 && parts.size() < candidate.folder.size() + 1) continue;
    // The deepest folder wins, so a drive set inside another drive's folder is preferred. At equal
    // depth the earlier candidate stays, which puts overrides before C:.
    if (best == nullptr || candidate.folder.size() > best->folder.size()) best = &candidate;
  }
  WindowsPath path;
  std::size_t skip = 0;
  if (best == nullptr) {
    // Nothing is skipped, so the whole host path appears below Z:, as in "/home/f" to Z:\home\f.
    path.drive = L'Z';
  } else if (best->drive != 0) {
    path.drive = best->drive;
    skip = best->folder.size();
  } else {
    skip = best->folder.size();
    path.server = Utf8ToUtf16Units(parts[skip++]);
    if (skip < parts.size()) path.share = Utf8ToUtf16Units(parts[skip++]);
  }
  for (std::size_t i = skip; i < parts.size(); ++i) path.elements.push_back(Utf8ToUtf16Units(parts[i]));
  return path.ToString();
}

// Bit 0 is A:. With just C: and Z: present the result is 4 + 33554432, or 0x2000004.
std::uint32_t GetLogicalDrives() {
  std::uint32_t mask = 0;
  DriveSetting drive;
  for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) {
    if (LookupDrive(letter, drive)) mask |= 1u << (letter - L'A');
  }
  return mask;
}

std::uint32_t GetDriveTypeW(const wchar_t* rootPath) {
  WindowsPath parsed;
  if (rootPath == nullptr) {
    if (!CurrentDirectory(parsed)) return Win32::DRIVE_NO_ROOT_DIR;
    parsed.elements.clear();
  } else {
    const std::wstring_view text(rootPath);
    // "C:" alone names the root here, not the current directory on C:.
    if (text.size() == 2 && IsAsciiLetter(text[0]) && text[1] == L':') {
      parsed.drive = UpperAscii(text[0]);
    } else if (!ParseWindowsPath(text, parsed) || !parsed.elements.empty()) {
      return Win32::DRIVE_NO_ROOT_DIR;
    }
  }
  if (parsed.drive != 0) {
    DriveSetting drive;
    return LookupDrive(parsed.drive, drive) ? drive.type : Win32::DRIVE_NO_ROOT_DIR;
  }
  std::string host;
  struct stat st;
  // A share has no drive setting to consult, so its folder must exist on the host.
  if (!WindowsPathToHost(parsed, host) || ::stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    return Win32::DRIVE_NO_ROOT_DIR;
  }
  return Win32::DRIVE_REMOTE;
}

std::string GetDriveFolder(wchar_t letter) {
  DriveSetting drive;
  return LookupDrive(letter, drive) ? drive.folder : std::string();
}

// An empty folder for C or Z keeps the default folder and changes just the type; for other letters
// it leaves no usable drive.
void SetDriveForTesting(wchar_t letter, const std::string& folder, std::uint32_t type) {
  DriveState& state = State();
  std::lock_guard lock(state.mutex);
  state.overrides[UpperAscii(letter)] = DriveSetting{folder, type};
}

void ResetDrivesForTesting() {
  DriveState& state = State();
  std::lock_guard lock(state.mutex);
  state.overrides.clear();
}

}  // namespace Platform
