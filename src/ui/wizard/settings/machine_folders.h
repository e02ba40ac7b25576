#pragma once
#include <string>
#include <vector>

// The machine's folders as the folder chooser shows them, in Windows form:
// the roots of the present drives ("C:\"), the visible subfolders of a
// folder, and a folder's parent. Read through the platform's file functions,
// so the paths are the emulated machine's own.
namespace OrvaInstaller {

// "A:\" ... "Z:\" of every present drive, in letter order.
std::vector<std::wstring> ListDriveRoots();

// The names of the folders directly in `folder`, without hidden ones, sorted
// without case; empty when the folder cannot be listed.
std::vector<std::wstring> ListSubfolders(const std::wstring& folder);

// "C:\Program Files" for "C:\Program Files\Orva" (a trailing "\" ignored),
// "C:\" for "C:\Program Files"; empty for a drive root.
std::wstring ParentFolder(const std::wstring& folder);

// The folder one level down: "C:\" + "Temp" is "C:\Temp".
std::wstring ChildFolder(const std::wstring& folder, const std::wstring& name);

}  // namespace OrvaInstaller
