#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/linux/msi/engine/package.h"
#include "platform/linux/msi/engine/records.h"

// What one run changes: the features local afterwards, the files to write
// and to remove, and the folders of the package's directories.
namespace Platform::MsiEngine {

using Properties = std::map<std::wstring, std::wstring>;

struct PlannedFile {
  const FileRow* row = nullptr;
  std::wstring windowsPath;
  std::wstring folder;  // Windows form, with its final backslash
  std::string hostPath;
};

struct Plan {
  std::vector<std::wstring> localAfter;  // package order
  bool uninstall = false;                // an installed product goes away entirely
  std::vector<const ComponentRow*> componentsAfter;
  std::vector<PlannedFile> install;
  std::vector<std::wstring> remove;      // Windows paths
  std::vector<std::wstring> filesAfter;  // every file of the product after the run
  std::map<std::wstring, std::wstring> folders;
  std::uint64_t installBytes = 0;
};

// Feature states a first installation takes over from the products it
// replaces (feature -> local there).
using MigratedFeatures = std::map<std::wstring, bool>;

// Applies ADDLOCAL, REMOVE, REINSTALL to the installed state (previous may
// be null). A first installation without them takes the migrated states,
// and for other features the default level. False with a reason for an
// unknown feature, an unsafe name or a path the drive map refuses.
bool MakePlan(const Package& package, const Properties& properties, const InstalledProduct* previous,
              const MigratedFeatures& migrated, Plan& plan, std::wstring& reason);

// The key path of a component after the plan (Windows form).
std::wstring KeyPathOf(const Package& package, const Plan& plan, const ComponentRow& component);

// Upper-cased paths of the files that installed products other than those
// named own.
std::set<std::wstring> FilesOfOtherProducts(const std::vector<std::wstring>& except);

}  // namespace Platform::MsiEngine
