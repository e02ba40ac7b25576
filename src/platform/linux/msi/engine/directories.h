#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/linux/msi/engine/package.h"

// Target folders of a package's Directory table, in Windows form.
namespace Platform::MsiEngine {

// The standard folder properties of the machine (ProgramFiles64Folder,
// CommonAppDataFolder, WindowsFolder, ...), each a Windows folder path with
// its final backslash.
std::vector<std::pair<std::wstring, std::wstring>> StandardFolders();
// Sets the standard folders and the Windows version the machine reports.
void AddMachineProperties(std::map<std::wstring, std::wstring>& properties);

// The long name of a "short|long" name.
std::wstring LongName(std::wstring_view name);
// A single name element that stays inside its folder: not empty, not "." or
// "..", no separators, drive colons, wildcards or control characters.
bool IsSafeName(std::wstring_view name);

// Every directory's folder (with its final backslash): the property of the
// directory's name when set, else its parent's folder and its target name.
// A root directory without a property is ROOTDRIVE (C:\). False when a
// name is unsafe, a parent is missing, or the table loops.
bool ResolveDirectories(const Package& package, const std::function<std::wstring(const std::wstring&)>& property,
                        std::map<std::wstring, std::wstring>& folders);

}  // namespace Platform::MsiEngine
