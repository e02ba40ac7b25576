/*
 * Works out what an installation, change or removal will do, as lists for a caller to carry out.
 * Control runs one way in MakePlan: the property lists and the previous state give a set of local
 * features, these give components through the feature links and conditions, and these give the
 * files to write. Files to remove are those of the previous record that the new set no longer
 * holds. The plan keeps pointers into the Package's rows, so the Package must outlive it
 * unchanged.
 */
#include "platform/linux/msi/engine/plan.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/files/drive_map.h"
#include "platform/linux/msi/engine/condition.h"
#include "platform/linux/msi/engine/directories.h"
#include "platform/linux/msi/engine/names.h"
#include "platform/machine/machine_text.h"

namespace Platform::MsiEngine {
namespace {

std::wstring Get(const Properties& properties, const std::wstring& name) {
  auto found = properties.find(name);
  return found == properties.end() ? std::wstring() : found->second;
}

class FeatureSelection {
 public:
  explicit FeatureSelection(const Package& package) : package_(package) {}

  // Names of a list property ("ALL" for every feature); false for an unknown name.
  bool Names(const std::wstring& value, std::set<std::wstring>& names, std::wstring& reason) const {
    for (const std::wstring& item : SplitList(value, L',')) {
      if (item == L"ALL") {
        for (const FeatureRow& row : package_.features) names.insert(row.name);
        continue;
      }
      if (package_.FindFeature(item) == nullptr) {
        reason = L"Feature " + item + L" is not in the package.";
        return false;
      }
      names.insert(item);
    }
    return true;
  }

  void AddWithParents(const std::wstring& name, std::set<std::wstring>& local) const {
    // Insertion fails for a feature already in the set, which ends the walk there and also stops a
    // loop of parents. With C under B under A, adding C brings in all three; adding B afterwards
    // stops at once.
    for (const FeatureRow* row = package_.FindFeature(name); row != nullptr && local.insert(row->name).second;
         row = package_.FindFeature(row->parent)) {
    }
  }

  void RemoveWithChildren(const std::wstring& name, std::set<std::wstring>& local) const {
    local.erase(name);
    for (const FeatureRow& row : package_.features) {
      // The feature's own row is skipped because a feature that is its own parent would recurse
      // without end. Children are visited even where the parent was not local.
      if (row.parent == name && row.name != name) RemoveWithChildren(row.name, local);
    }
  }

 private:
  const Package& package_;
};

// INSTALLLEVEL as a number from 1; 1 when unset or not a number.
int InstallLevel(const std::wstring& text) {
  int level = 0;
  for (wchar_t c : text) {
    // The range check comes before the multiplication, so level reaches at most 32767 * 10 + 9 =
    // 327679 and cannot overflow. "100" gives 1, 10, 100; "0" is raised to 1 below, and "-5" gives
    // 1 at its first character.
    if (c < L'0' || c > L'9' || level > 32767) return 1;
    level = level * 10 + (c - L'0');
  }
  return std::max(level, 1);
}

bool SelectFeatures(const Package& package, const Properties& properties, const InstalledProduct* previous,
                    const MigratedFeatures& migrated, std::set<std::wstring>& local, std::set<std::wstring>& reinstall,
                    std::wstring& reason) {
  FeatureSelection selection(package);
  if (previous != nullptr) {
    for (const InstalledFeature& feature : previous->features) {
      if (feature.local && package.FindFeature(feature.name) != nullptr) local.insert(feature.name);
    }
  }
  std::wstring addLocal = Get(properties, L"ADDLOCAL");
  std::wstring remove = Get(properties, L"REMOVE");
  std::wstring reinstallList = Get(properties, L"REINSTALL");
  std::set<std::wstring> add;
  std::set<std::wstring> removed;
  if (!selection.Names(addLocal, add, reason) || !selection.Names(remove, removed, reason) ||
      !selection.Names(reinstallList, reinstall, reason)) {
    return false;
  }
  // Defaults count only for a first installation with all three lists empty; one feature named in
  // ADDLOCAL switches them off.
  if (previous == nullptr && addLocal.empty() && remove.empty() && reinstallList.empty()) {
    int installLevel = InstallLevel(Get(properties, L"INSTALLLEVEL"));
    for (const FeatureRow& row : package.features) {
      auto old = migrated.find(row.name);
      // A migrated state beats the level both ways: with INSTALLLEVEL 1, a feature of level 3 that
      // was local is taken, and one of level 1 that was not local is left out.
      bool wanted = old != migrated.end() ? old->second : row.level <= installLevel;
      if (row.level > 0 && wanted) add.insert(row.name);
    }
  }
  for (const std::wstring& name : add) {
    const FeatureRow* row = package.FindFeature(name);
    if (row != nullptr && row->level > 0) selection.AddWithParents(name, local);
  }
  // Removal runs after the additions, so a feature named in both ADDLOCAL and REMOVE ends up
  // absent.
  for (const std::wstring& name : removed) selection.RemoveWithChildren(name, local);
  std::set<std::wstring> kept;
  for (const std::wstring& name : reinstall) {
    if (local.count(name) != 0) kept.insert(name);
  }
  reinstall = std::move(kept);
  return true;
}

// Components of the features, in package order, whose condition holds.
std::vector<const ComponentRow*> ComponentsOf(const Package& package, const std::set<std::wstring>& features,
                                              const Properties& properties) {
  ConditionContext context;
  context.property = [&](const std::wstring& name) { return Get(properties, name); };
  std::vector<const ComponentRow*> components;
  for (const ComponentRow& row : package.components) {
    bool wanted =
        std::any_of(package.featureComponents.begin(), package.featureComponents.end(),
                    [&](const auto& link) { return link.second == row.name && features.count(link.first) != 0; });
    // Only a clear FALSE drops the component; other results keep it.
    if (wanted && EvaluateCondition(row.condition, context) != Win32::MSICONDITION_FALSE) components.push_back(&row);
  }
  return components;
}

// Compares addresses, so both sides must point into the same Package's component table.
bool Contains(const std::vector<const ComponentRow*>& components, const ComponentRow* row) {
  return std::find(components.begin(), components.end(), row) != components.end();
}

// Host paths of files, each folder resolved once: in a folder that does not
// exist yet, a name resolves to itself, so the drive map's scan for a match
// without case is done once per folder rather than once per file.
class HostPaths {
 public:
  bool Resolve(const std::wstring& folder, const std::wstring& name, std::string& host) {
    auto [at, added] = folders_.try_emplace(folder);
    HostFolder& resolved = at->second;
    if (added) {
      resolved.known = WindowsPathToHost(folder, resolved.host);
      struct stat status;
      resolved.missing = resolved.known && ::lstat(resolved.host.c_str(), &status) != 0;
    }
    if (!resolved.known) return false;
    // In an existing folder the file may be there under another case, so the full path goes
    // through the drive map. The folder must end with its backslash for this join.
    if (!resolved.missing) return WindowsPathToHost(folder + name, host);
    // Without the special case, a file in the root would get two slashes: "/" gives "/a.txt",
    // "/opt/x" gives "/opt/x/a.txt".
    host = (resolved.host == "/" ? "/" : resolved.host + "/") + Utf16UnitsToUtf8(name);
    return true;
  }

 private:
  struct HostFolder {
    bool known = false;
    bool missing = false;
    std::string host;
  };
  std::map<std::wstring, HostFolder> folders_;
};

bool PlanFile(const Plan& plan, const FileRow& file, const ComponentRow& component, HostPaths& hostPaths,
              PlannedFile& planned, std::wstring& reason) {
  std::wstring name = LongName(file.name);
  auto folder = plan.folders.find(component.directory);
  if (!IsSafeName(name) || folder == plan.folders.end()) {
    reason = L"File " + file.key + L" has an invalid name or folder.";
    return false;
  }
  planned.row = &file;
  planned.folder = folder->second;
  planned.windowsPath = folder->second + name;
  if (!hostPaths.Resolve(planned.folder, name, planned.hostPath)) {
    reason = L"The folder " + folder->second + L" is not on this machine.";
    return false;
  }
  return true;
}

}  // namespace

// After a false return the plan may be half filled and is not to be used, since it is built in
// place.
bool MakePlan(const Package& package, const Properties& properties, const InstalledProduct* previous,
              const MigratedFeatures& migrated, Plan& plan, std::wstring& reason) {
  plan = Plan();
  std::set<std::wstring> local;
  std::set<std::wstring> reinstall;
  if (!SelectFeatures(package, properties, previous, migrated, local, reinstall, reason)) return false;
  for (const FeatureRow& row : package.features) {
    if (local.count(row.name) != 0) plan.localAfter.push_back(row.name);
  }
  plan.uninstall = previous != nullptr && local.empty();
  if (!ResolveDirectories(
          package, [&](const std::wstring& name) { return Get(properties, name); }, plan.folders)) {
    reason = L"The Directory table names an invalid folder.";
    return false;
  }
  std::set<std::wstring> before;
  if (previous != nullptr) {
    for (const InstalledFeature& feature : previous->features) {
      if (feature.local) before.insert(feature.name);
    }
  }
  plan.componentsAfter = ComponentsOf(package, local, properties);
  // The old features are run through this package's links and the present properties, so before
  // and after are compared on the same terms.
  std::vector<const ComponentRow*> componentsBefore = ComponentsOf(package, before, properties);
  std::vector<const ComponentRow*> componentsRenewed = ComponentsOf(package, reinstall, properties);
  std::set<std::wstring> after;
  HostPaths hostPaths;
  for (const FileRow& file : package.files) {
    const ComponentRow* component = package.FindComponent(file.component);
    if (component == nullptr || !Contains(plan.componentsAfter, component)) continue;
    PlannedFile planned;
    if (!PlanFile(plan, file, *component, hostPaths, planned, reason)) return false;
    plan.filesAfter.push_back(planned.windowsPath);
    // Upper case makes the later comparison ignore ASCII case: a recorded C:\App\A.dll is not
    // removed when the plan holds c:\app\a.dll.
    after.insert(UpperAscii(planned.windowsPath));
    // A component present before and after is not written again unless one of its features is
    // being reinstalled, yet its files still count in filesAfter and so are not removed.
    if (!Contains(componentsBefore, component) || Contains(componentsRenewed, component)) {
      plan.installBytes += file.size;
      plan.install.push_back(std::move(planned));
    }
  }
  if (previous != nullptr) {
    for (const std::wstring& path : previous->files) {
      if (after.count(UpperAscii(path)) == 0) plan.remove.push_back(path);
    }
  }
  return true;
}

// An empty key path, or one that matches no file, gives the component's folder.
std::wstring KeyPathOf(const Package& package, const Plan& plan, const ComponentRow& component) {
  auto folder = plan.folders.find(component.directory);
  std::wstring folderPath = folder == plan.folders.end() ? std::wstring() : folder->second;
  for (const FileRow& file : package.files) {
    if (!component.keyPath.empty() && file.key == component.keyPath) return folderPath + LongName(file.name);
  }
  return folderPath;
}

// Paths are upper-cased, so look them up through UpperAscii. An unreadable product raises an
// exception rather than leaving its files out of the set.
std::set<std::wstring> FilesOfOtherProducts(const std::vector<std::wstring>& except) {
  std::set<std::wstring> files;
  for (const std::wstring& code : InstalledProducts()) {
    InstalledProduct product;
    if (ContainsNoCase(except, code) || !ReadProduct(code, product)) continue;
    for (const std::wstring& path : product.files) files.insert(UpperAscii(path));
  }
  return files;
}

}  // namespace Platform::MsiEngine
