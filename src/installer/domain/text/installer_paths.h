#pragma once

// Windows path pieces as the installer builds and takes them apart: "/" and
// "\" both separate, joined paths use "\".

#include <string>

namespace EnterpriseInstaller {

// folder\name; no "\" added when either is empty or the folder ends in a separator.
std::wstring CombinePath(const std::wstring& folder, const std::wstring& name);
// Every part but the last joined with "\" ("a/b/c" gives "a\b"; "a\b\" gives "a\b").
std::wstring GetParentPath(const std::wstring& path);
// The last part, ignoring trailing separators.
std::wstring GetFileName(const std::wstring& path);
// The text after the last "." (separators not looked at); empty when none.
std::wstring GetFileExtension(const std::wstring& path);

}  // namespace EnterpriseInstaller
