/*
 * Turns a path as a caller wrote it into the normalized form, or refuses it. PathResolve asks
 * Start for the initial result and the index where scanning begins, then walks the characters,
 * gathers one element at a time and hands it to EndElement, which appends it or applies "." and
 * "..". The result is built in a local string, so a failure partway leaves the caller's string
 * alone. Start and the stream handling use PathRootLength to tell the root from the rest.
 */
#include "files/paths/path_names.h"

#include "platform/system/ascii_text.h"
#include "platform/files/path_system.h"

#include <cwchar>

namespace {

constexpr std::size_t kMaxElement = 255;
constexpr std::uint32_t kMaxPath = 260;

using Platform::IsAsciiLetter;
using Platform::UpperAscii;

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Characters Windows refuses in a name wherever they stand.
bool IsRefused(wchar_t c) {
  return (c >= 1 && c <= 31) || c == L'"' || c == L'<' || c == L'>' || c == L'|';
}

bool IsWildcard(wchar_t c) { return c == L'*' || c == L'?'; }

// Where scanning begins and what the result starts as; false when the path's
// start cannot be resolved against the base.
bool Start(const std::wstring& base, const wchar_t* path, bool streamsAllowed, std::wstring& result,
           std::size_t& scan) {
  const bool extended = IsSeparator(path[0]) && IsSeparator(path[1]) && path[2] == L'?' && IsSeparator(path[3]);
  if (extended) {
    const wchar_t* rest = path + 4;
    if (UpperAscii(rest[0]) == L'U' && UpperAscii(rest[1]) == L'N' && UpperAscii(rest[2]) == L'C' &&
        IsSeparator(rest[3])) {
      result = L"\\\\";
      // "\\?\UNC\server\share" becomes "\\server\share\": the eight characters up to and including
      // "UNC\" are skipped, and only the two leading separators are put back.
      scan = 8;
    } else if (IsAsciiLetter(rest[0]) && rest[1] == L':' && (IsSeparator(rest[2]) || rest[2] == L'\0')) {
      result = {UpperAscii(rest[0]), L':', L'\\'};
      scan = 6;
    } else {
      result = L"\\\\?\\";
      scan = 4;
    }
    return true;
  }
  if (IsSeparator(path[0]) && IsSeparator(path[1])) {
    result = L"\\\\";
    scan = 2;
    return true;
  }
  if (IsSeparator(path[0])) {
    // Only the root of the base survives: "\x" against "\\server\share\dir\" starts from
    // "\\server\share\". The computer has no root, so the path fails there.
    const std::size_t root = PathRootLength(base);
    if (root == 0) return false;
    result = base.substr(0, root);
    scan = 1;
    return true;
  }
  // "f:s" is stream s of the file f (or nothing, where streams are not
  // allowed), not drive F: a letter and ":" are a drive before a separator,
  // and otherwise only as an upper-case letter where no stream can be meant.
  const bool upper = path[0] >= L'A' && path[0] <= L'Z';
  if (IsAsciiLetter(path[0]) && path[1] == L':' && (IsSeparator(path[2]) || (upper && !streamsAllowed))) {
    scan = 2;
    // With the base "C:\dir\", "C:x" continues in "C:\dir\", while "D:x" starts at "D:\".
    if (!IsSeparator(path[2]) && !base.empty() && UpperAscii(base[0]) == UpperAscii(path[0])) {
      result = base;
    } else {
      result = {UpperAscii(path[0]), L':', L'\\'};
    }
    return true;
  }
  result = base;
  scan = 0;
  return true;
}

// Applies one element to the result; `colon` tells that a colon ended it
// and `streamFollows` that the stream name comes after that colon.
bool EndElement(std::wstring& result, const std::wstring& element, bool special, bool colon, bool streamFollows) {
  if (special && element == L".") return true;
  if (special && element == L"..") {
    if (result.empty()) return true;
    std::size_t keep = 0;
    // The search begins before the closing separator: "C:\dir\" gives keep 3 and becomes "C:\",
    // while "C:\" has no other separator, leaves keep at 0 and becomes empty, the computer.
    for (std::size_t i = result.size() - 1; i-- > 0;) {
      if (result[i] == L'\\') {
        keep = i + 1;
        break;
      }
    }
    if (keep < 3) {
      result.clear();
    } else {
      result.resize(keep);
    }
    return true;
  }
  // A name cannot be appended to the computer, so "C:\..\x" fails here.
  if (result.empty() || element.size() > kMaxElement) return false;
  result += element;
  result += colon && streamFollows ? L':' : L'\\';
  return true;
}

}  // namespace

std::size_t PathRootLength(const std::wstring& path) {
  if (path.size() <= 2) return 0;
  if (path[0] != L'\\') return 3;
  int found = 0;
  // In "\\server\share\dir\" the third "\" from index 1 on is at index 14, so the root is 15
  // characters long.
  for (std::size_t i = 1; i < path.size(); ++i) {
    if (path[i] == L'\\' && ++found == 3) return i + 1;
  }
  return 0;
}

bool PathResolve(const std::wstring& base, const wchar_t* path, bool streamsAllowed, bool wildcardsAllowed,
                 std::wstring& output) {
  if (path == nullptr || path[0] == L'\0') return false;
  std::wstring result;
  std::size_t i = 0;
  if (!Start(base, path, streamsAllowed, result, i)) return false;

  std::wstring element;
  bool stream = false;
  for (;; ++i) {
    const wchar_t c = path[i];
    if (c == L'\0') {
      if (!element.empty() && !EndElement(result, element, !stream, false, false)) return false;
      break;
    }
    if (IsRefused(c) || (IsWildcard(c) && !wildcardsAllowed)) return false;
    if (IsSeparator(c)) {
      if (stream) return false;
      if (element.empty()) continue;
      if (!EndElement(result, element, true, false, false)) return false;
      element.clear();
    } else if (c == L':') {
      if (!streamsAllowed || stream) return false;
      stream = true;
      if (PathRootLength(result) == 0) return false;
      if (element.empty()) {
        if (path[i + 1] == L'\0') return false;
        // With no name before the colon, the stream belongs to the directory reached so far:
        // "C:\dir\" loses its separator and becomes "C:\dir:". A root keeps its separator, which
        // gives "C:\:".
        if (result.size() > PathRootLength(result)) result.pop_back();
        result += L':';
      } else {
        // "f:s" adds "f:" here and "s\" at the end of the path; a bare "f:" adds "f\".
        if (!EndElement(result, element, false, true, path[i + 1] != L'\0')) return false;
        element.clear();
      }
    } else {
      element += c;
    }
  }
  // A prefix with no name after it is not a location.
  if (result == L"\\\\" || result == L"\\\\?\\") return false;
  output = std::move(result);
  return true;
}

int ValidateFileName(const wchar_t* name, bool wildcardsAllowed) {
  if (name == nullptr || name[0] == L'\0' || std::wcscmp(name, L".") == 0 || std::wcscmp(name, L"..") == 0) {
    return 0;
  }
  bool wildcard = false;
  // The index runs to 255 inclusive so that the terminator of a name of exactly 255 characters is
  // still seen; a longer name leaves the loop and is invalid.
  for (std::size_t i = 0; i <= kMaxElement; ++i) {
    const wchar_t c = name[i];
    if (c == L'\0') return wildcard ? 2 : 1;
    if (IsRefused(c) || c == L'/' || c == L'\\' || c == L':') return 0;
    if (IsWildcard(c)) {
      if (!wildcardsAllowed) return 0;
      wildcard = true;
    }
  }
  return 0;
}

std::wstring GetCurrentDirectoryPath() {
  wchar_t buffer[kMaxPath + 1];
  const std::uint32_t length = Platform::GetCurrentDirectoryW(kMaxPath + 1, buffer);
  std::wstring result;
  // When the buffer is too small, the call returns the size it needs, which is above kMaxPath, and
  // the buffer must not be read.
  if (length == 0 || length > kMaxPath || !PathResolve(std::wstring(), buffer, false, false, result)) return {};
  return result;
}
