#pragma once

// Normalized Windows paths, the location every Windows directory object
// keeps: empty (the computer, whose entries are the drive letters), a drive
// path ("C:\dir\"), a UNC path ("\\server\share\dir\") or an extended path
// ("\\?\name\dir\"). The drive letter is upper case, the separator "\", and
// every element is followed by a separator; an alternate stream is written
// as the element, ":", the stream name and "\".

#include <string>

// The length of the root part: 0 for paths of 2 characters or fewer, 3 when
// the first character is not "\", else up to and including the third "\"
// from position 1 on (0 when there is none).
std::size_t PathRootLength(const std::wstring& path);

// Resolves `path` against the normalized `base`: drive, drive-relative,
// root-relative, UNC and "\\?\" forms, "." and ".." removed (".." above a
// root leads to the computer), characters Windows refuses in names rejected,
// elements of at most 255 characters; wildcards "*" and "?" and one
// alternate stream suffix only on request. False leaves `result` unchanged.
bool PathResolve(const std::wstring& base, const wchar_t* path, bool streamsAllowed, bool wildcardsAllowed,
                 std::wstring& result);

// Checks one path element: 0 invalid (empty, "." or "..", a refused
// character, a separator, ":" or more than 255 characters), 1 valid, 2 valid
// with a wildcard (only when wildcards are allowed).
int ValidateFileName(const wchar_t* name, bool wildcardsAllowed);

// The process's current directory, normalized; empty when the system reports
// none, one longer than 260 characters, or one that does not resolve.
std::wstring GetCurrentDirectoryPath();
