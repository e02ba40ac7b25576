#pragma once

// Names of installation files come from outside (the units XML, the command
// line, a server): a name that would leave the folder it is made or read in
// is refused before any file is touched.

#include <string>

namespace EnterpriseInstaller {

// False for an empty name, a NUL, a leading "/" or "\", a ":" (drives and
// streams) or a ".." element; sub-folders ("ru/resource.xml") pass.
bool IsSafeRelativeName(const std::wstring& name);

}  // namespace EnterpriseInstaller
