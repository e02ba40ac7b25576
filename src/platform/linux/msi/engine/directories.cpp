/*
 * Works out the target folder of each row of a package's Directory table and supplies the folder
 * values and name checks this needs. ResolveDirectories empties the caller's map and hands every
 * row to a Resolver, which climbs to the parent first and writes each result into that same map,
 * so a shared parent is resolved once. A property value takes precedence over the table. Stored
 * folders end in a separator, so a child's path is plain concatenation.
 */
#include "platform/linux/msi/engine/directories.h"

namespace Platform::MsiEngine {
namespace {

std::wstring WithBackslash(std::wstring path) {
  if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path += L'\\';
  return path;
}

// The target part of a DefaultDir value ("target:source"), as a long name.
std::wstring TargetName(const std::wstring& defaultDir) {
  // Without a colon, find gives npos and substr keeps the whole text. "APP|My App:src" becomes
  // "APP|My App" here and "My App" after LongName.
  std::wstring target = defaultDir.substr(0, defaultDir.find(L':'));
  return LongName(target);
}

class Resolver {
 public:
  Resolver(const Package& package, const std::function<std::wstring(const std::wstring&)>& property,
           std::map<std::wstring, std::wstring>& folders)
      : package_(package), property_(property), folders_(folders) {}

  bool Resolve(const DirectoryRow& row, std::size_t depth) {
    if (folders_.count(row.name) != 0) return true;
    // A chain without repeats reaches depth size - 1 at most, so a greater depth than size means
    // some row came up twice.
    if (depth > package_.directories.size()) return false;  // a loop
    std::wstring assigned = property_(row.name);
    // Tested before the parent, so a row with a set property resolves even when its parent is
    // missing.
    if (!assigned.empty()) {
      folders_[row.name] = WithBackslash(assigned);
      return true;
    }
    // A row that is its own parent counts as a root; looked up like a child, it would recurse up
    // to the depth bound and fail. A root's defaultDir is not read.
    if (row.parent.empty() || row.parent == row.name) {
      std::wstring root = property_(L"ROOTDRIVE");
      folders_[row.name] = WithBackslash(root.empty() ? L"C:\\" : root);
      return true;
    }
    const DirectoryRow* parent = Find(row.parent);
    if (parent == nullptr || !Resolve(*parent, depth + 1)) return false;
    std::wstring name = TargetName(row.defaultDir);
    // "." puts the row in its parent's own folder. This must come before IsSafeName, which rejects
    // ".".
    if (name == L".") {
      folders_[row.name] = folders_[parent->name];
      return true;
    }
    if (!IsSafeName(name)) return false;
    folders_[row.name] = folders_[parent->name] + name + L'\\';
    return true;
  }

 private:
  const DirectoryRow* Find(const std::wstring& name) const {
    // The first row wins when names repeat.
    for (const DirectoryRow& row : package_.directories) {
      if (row.name == name) return &row;
    }
    return nullptr;
  }

  const Package& package_;
  const std::function<std::wstring(const std::wstring&)>& property_;
  std::map<std::wstring, std::wstring>& folders_;
};

}  // namespace

std::vector<std::pair<std::wstring, std::wstring>> StandardFolders() {
  return {
      {L"ROOTDRIVE", L"C:\\"},
      {L"WindowsVolume", L"C:\\"},
      {L"ProgramFilesFolder", L"C:\\Program Files\\"},
      {L"ProgramFiles64Folder", L"C:\\Program Files\\"},
      {L"CommonFilesFolder", L"C:\\Program Files\\Common Files\\"},
      {L"CommonFiles64Folder", L"C:\\Program Files\\Common Files\\"},
      {L"CommonAppDataFolder", L"C:\\ProgramData\\"},
      {L"WindowsFolder", L"C:\\Windows\\"},
      {L"SystemFolder", L"C:\\Windows\\System32\\"},
      {L"System64Folder", L"C:\\Windows\\System32\\"},
      {L"System16Folder", L"C:\\Windows\\System\\"},
      {L"TempFolder", L"C:\\Windows\\Temp\\"},
      {L"FontsFolder", L"C:\\Windows\\Fonts\\"},
      {L"ProgramMenuFolder", L"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\"},
      {L"StartMenuFolder", L"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\"},
      {L"StartupFolder", L"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Startup\\"},
      {L"DesktopFolder", L"C:\\Users\\Public\\Desktop\\"},
      {L"AppDataFolder", L"C:\\Windows\\System32\\config\\systemprofile\\AppData\\Roaming\\"},
      {L"LocalAppDataFolder", L"C:\\Windows\\System32\\config\\systemprofile\\AppData\\Local\\"},
  };
}

void AddMachineProperties(std::map<std::wstring, std::wstring>& properties) {
  // Replaces values already in the map under these names.
  for (const auto& [name, value] : StandardFolders()) properties[name] = value;
  properties[L"VersionNT"] = L"603";
  properties[L"VersionNT64"] = L"603";
}

std::wstring LongName(std::wstring_view name) {
  // Splits at the first bar: "A|B|C" gives "B|C", which IsSafeName then refuses.
  std::size_t bar = name.find(L'|');
  return std::wstring(bar == std::wstring_view::npos ? name : name.substr(bar + 1));
}

bool IsSafeName(std::wstring_view name) {
  if (name.empty() || name == L"." || name == L"..") return false;
  for (wchar_t c : name) {
    if (c < 0x20 || c == L'\\' || c == L'/' || c == L':' || c == L'*' || c == L'?' || c == L'"' || c == L'<' ||
        c == L'>' || c == L'|') {
      return false;
    }
  }
  // Windows drops trailing dots and blanks, which would make ".. " climb.
  return name.find_first_not_of(L". ") != std::wstring_view::npos;
}

bool ResolveDirectories(const Package& package, const std::function<std::wstring(const std::wstring&)>& property,
                        std::map<std::wstring, std::wstring>& folders) {
  folders.clear();
  Resolver resolver(package, property, folders);
  for (const DirectoryRow& row : package.directories) {
    // On failure the map keeps the folders resolved so far.
    if (!resolver.Resolve(row, 0)) return false;
  }
  return true;
}

}  // namespace Platform::MsiEngine
