/*
 * Turns registry keys into the text format of .reg files and applies such text back to the
 * registry, with helpers for the bytes of the file. Export writes each key as a bracketed path
 * followed by its values and then, recursively, its subkeys. Import joins continued hex lines
 * first, then walks the logical lines in order: a header, key lines that set the current key, and
 * value lines that act on it. Both directions share the root table, and the quoting and hex layout
 * written by export must stay within what the parser accepts.
 */
#include "platform/registry/registry_text.h"

#include <cstdio>
#include <vector>

#include "platform/system/ascii_text.h"
#include "platform/machine/machine_fold.h"
#include "platform/machine/machine_text.h"
#include "platform/registry/registry_data.h"

namespace Platform {
namespace {

constexpr wchar_t kHeader[] = L"Windows Registry Editor Version 5.00";
// The width at which exported hex data wraps, counting the trailing backslash but not the line
// end. A long value name can pass it on its own, because names are not split.
constexpr std::size_t kLineWidth = 80;

struct RootName {
  const wchar_t* shortName;
  const wchar_t* fullName;
  HKEY key;
};
// The names must be spelled as FoldNameCase returns them, because ParseRegistryPath folds only the
// path it is given and then compares exactly.
const RootName kRoots[] = {
    {L"HKLM", L"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
    {L"HKCU", L"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
    {L"HKCR", L"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
    {L"HKU", L"HKEY_USERS", HKEY_USERS},
};

// Owns one open key and closes it on destruction or replacement. Copying is deleted because two
// holders of one handle would close it twice.
class KeyHolder {
 public:
  KeyHolder() = default;
  explicit KeyHolder(HKEY key) : key_(key) {}
  ~KeyHolder() { Reset(); }
  KeyHolder(const KeyHolder&) = delete;
  KeyHolder& operator=(const KeyHolder&) = delete;
  void Reset(HKEY key = nullptr) {
    if (key_ != nullptr) RegCloseKey(key_);
    key_ = key;
  }
  HKEY Get() const { return key_; }
  // Closes the held key first, since the caller writes a new handle straight into the field and
  // the old one would be lost.
  HKEY* Out() {
    Reset();
    return &key_;
  }

 private:
  HKEY key_ = nullptr;
};

// Puts a backslash before each backslash and quote, which ParseQuoted undoes: `C:\a` becomes
// `C:\\a`.
std::wstring Escape(std::wstring_view text) {
  std::wstring out;
  for (const wchar_t c : text) {
    if (c == L'\\' || c == L'"') out.push_back(L'\\');
    out.push_back(c);
  }
  return out;
}

// Data that reads back exactly as a quoted string: one terminating NUL,
// none inside, no line breaks.
bool IsPlainString(const std::string& data) {
  // The size test also keeps units.back() from running on an empty string. "A" with its NUL is
  // four bytes and passes; the two bytes of "A" alone fail at the NUL test and are exported as
  // hex.
  if (data.size() < 2 || data.size() % 2 != 0) return false;
  const std::wstring units = RegDataToUnits(data);
  if (units.back() != 0) return false;
  // The explicit length 3 is needed: built from the bare literal, the string would end at its
  // leading NUL and the search would look for nothing.
  return units.substr(0, units.size() - 1).find_first_of(std::wstring(L"\0\r\n", 3)) == std::wstring::npos;
}

// Adds the bytes to line as comma-separated pairs and moves full lines to out. The unfinished last
// line stays in line, so the caller has to append it after out.
void AppendHex(std::wstring& line, const std::string& data, std::wstring& out) {
  wchar_t piece[4];
  for (std::size_t i = 0; i < data.size(); ++i) {
    std::swprintf(piece, 4, L"%02x", static_cast<unsigned char>(data[i]));
    std::wstring item = piece;
    if (i + 1 < data.size()) item += L',';
    // One column is kept for the backslash. A continuation line has two spaces and three units per
    // byte, so 25 bytes make 77; another byte with its comma would make 80, which is over 79 and
    // wraps.
    if (line.size() + item.size() > kLineWidth - 1) {
      out += line + L"\\\r\n";
      line = L"  ";
    }
    line += item;
  }
}

// The quoted and dword forms are used only when the data fits them exactly; anything else keeps
// its type number and raw bytes. A REG_DWORD holding three bytes, for example, comes out as
// `hex(4):` and three pairs.
std::wstring ValueLine(const std::wstring& name, std::uint32_t type, const std::string& data) {
  std::wstring line = name.empty() ? L"@=" : L"\"" + Escape(name) + L"\"=";
  std::wstring out;
  if (type == Win32::REG_SZ && IsPlainString(data)) {
    const std::wstring text = RegDataToUnits(data);
    line += L"\"" + Escape(std::wstring_view(text).substr(0, text.size() - 1)) + L"\"";
  } else if (type == Win32::REG_DWORD && data.size() == 4) {
    wchar_t number[16];
    std::swprintf(number, 16, L"dword:%08x", static_cast<unsigned>(RegDataToNumber(data, 4)));
    line += number;
  } else {
    wchar_t prefix[24];
    if (type == Win32::REG_BINARY)
      std::swprintf(prefix, 24, L"hex:");
    else
      std::swprintf(prefix, 24, L"hex(%x):", type);
    line += prefix;
    AppendHex(line, data, out);
  }
  return out + line;
}

LSTATUS ExportKey(HKEY key, const std::wstring& name, REGSAM view, std::wstring& text) {
  text += L"[" + name + L"]\r\n";
  std::vector<wchar_t> valueName(Win32::kMaxValueNameLength + 1);
  for (std::uint32_t index = 0;; ++index) {
    std::uint32_t length = static_cast<std::uint32_t>(valueName.size()), type = 0, size = 0;
    // The first call passes no data buffer and only learns the size; the second fetches the bytes.
    // If the data grows in between, the second call fails and the export ends with that error.
    LSTATUS rc = RegEnumValue(key, index, valueName.data(), &length, nullptr, &type, nullptr, &size);
    if (rc == Win32::ERROR_NO_MORE_ITEMS) break;
    if (rc != Win32::ERROR_SUCCESS) return rc;
    std::string data(size, '\0');
    // The first call replaced length with the length of the name, which leaves no room for the
    // NUL, so the full capacity is set again.
    length = static_cast<std::uint32_t>(valueName.size());
    rc = RegEnumValue(key, index, valueName.data(), &length, nullptr, &type,
                      reinterpret_cast<std::uint8_t*>(data.data()), &size);
    if (rc != Win32::ERROR_SUCCESS) return rc;
    data.resize(size);
    const std::wstring nameText(valueName.data(), length);
    // The format has no way to write a line break in a name.
    if (nameText.find_first_of(L"\r\n") != std::wstring::npos) return Win32::ERROR_INVALID_DATA;
    text += ValueLine(nameText, type, data) + L"\r\n";
  }
  text += L"\r\n";
  // The children are listed in full before the first descent. Each level keeps its own key open
  // until its subtree is written, and an error at any depth ends the whole export.
  std::vector<std::wstring> subkeys;
  wchar_t subkey[Win32::kMaxKeyNameLength + 1];
  for (std::uint32_t index = 0;; ++index) {
    std::uint32_t length = static_cast<std::uint32_t>(std::size(subkey));
    const LSTATUS rc = RegEnumKeyEx(key, index, subkey, &length, nullptr, nullptr, nullptr, nullptr);
    if (rc == Win32::ERROR_NO_MORE_ITEMS) break;
    if (rc != Win32::ERROR_SUCCESS) return rc;
    subkeys.emplace_back(subkey, length);
  }
  for (const auto& child : subkeys) {
    KeyHolder opened;
    if (const LSTATUS rc = RegOpenKeyEx(key, child.c_str(), 0, Win32::KEY_READ | view, opened.Out());
        rc != Win32::ERROR_SUCCESS)
      return rc;
    if (const LSTATUS rc = ExportKey(opened.Get(), name + L"\\" + child, view, text); rc != Win32::ERROR_SUCCESS)
      return rc;
  }
  return Win32::ERROR_SUCCESS;
}

std::wstring_view Trim(std::wstring_view text) {
  while (!text.empty() && (text.front() == L' ' || text.front() == L'\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == L' ' || text.back() == L'\t')) text.remove_suffix(1);
  return text;
}

// The physical line at the front of text, without its line end; text moves
// past it.
std::wstring_view TakeLine(std::wstring_view& text) {
  const auto end = text.find(L'\n');
  std::wstring_view line = text.substr(0, end);
  text = end == std::wstring_view::npos ? std::wstring_view() : text.substr(end + 1);
  if (!line.empty() && line.back() == L'\r') line.remove_suffix(1);
  return line;
}

bool EndsInBackslash(std::wstring_view text) {
  text = Trim(text);
  return !text.empty() && text.back() == L'\\';
}

// How many units the pieces that continue a line ending in "\" add: found
// first, so a long continued value is joined with one allocation.
std::size_t ContinuedLength(std::wstring_view text) {
  // The view is this function's own copy, so the caller's position does not move. The backslashes
  // are counted too, which makes the result an upper bound, good enough for a reserve.
  std::size_t length = 0;
  for (bool more = true; more && !text.empty();) {
    const std::wstring_view piece = Trim(TakeLine(text));
    length += piece.size();
    more = EndsInBackslash(piece);
  }
  return length;
}

// The logical lines with their first physical line number; a hex data line
// ending in "\" continues on the next. Each piece is appended once and only
// the joined line's end is looked at, so long continued values stay linear.
std::vector<std::pair<std::size_t, std::wstring>> LogicalLines(std::wstring_view text) {
  std::vector<std::pair<std::size_t, std::wstring>> lines;
  bool continuing = false;
  bool hex = false;
  for (std::size_t number = 1; !text.empty(); ++number) {
    const std::wstring_view line = TakeLine(text);
    if (continuing) {
      lines.back().second += Trim(line);
    } else {
      lines.emplace_back(number, std::wstring(line));
      // Only a hex value continues, so its marker is on the first line.
      hex = line.find(L"=hex") != std::wstring_view::npos;
      if (hex && EndsInBackslash(line)) lines.back().second.reserve(line.size() + ContinuedLength(text));
    }
    std::wstring& current = lines.back().second;
    // Blanks after the backslash do not stop a continuation. The resize below drops both the
    // backslash and those blanks, so the next piece joins directly to the data.
    std::size_t last = current.size();
    while (last > 0 && (current[last - 1] == L' ' || current[last - 1] == L'\t')) --last;
    continuing = hex && last > 0 && current[last - 1] == L'\\';
    if (continuing) current.resize(last - 1);
  }
  return lines;
}

// Reads a quoted string at the front of text and moves text past the closing quote. A backslash
// makes the next character literal, so an escaped quote does not end the string. Without a closing
// quote it returns false and text stays where it was, though out may hold a partial result.
bool ParseQuoted(std::wstring_view& text, std::wstring& out) {
  if (text.empty() || text.front() != L'"') return false;
  out.clear();
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] == L'\\' && i + 1 < text.size()) {
      out.push_back(text[++i]);
    } else if (text[i] == L'"') {
      text.remove_prefix(i + 1);
      return true;
    } else {
      out.push_back(text[i]);
    }
  }
  return false;
}

// Accepts one to maxDigits hex digits; maxDigits must not exceed 8, or the 32-bit value would lose
// its top digits. "ff" goes through 15 to 15 * 16 + 15 = 255.
bool ParseHexNumber(std::wstring_view text, std::size_t maxDigits, std::uint32_t& value) {
  if (text.empty() || text.size() > maxDigits) return false;
  value = 0;
  for (const wchar_t c : text) {
    const int digit = HexDigitValue(c);
    if (digit < 0) return false;
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return true;
}

// Each item must be exactly two digits, with blanks allowed around it. Empty text is valid and
// gives no bytes, which is how an empty value reads back, but a comma with nothing after it is an
// error.
bool ParseHexBytes(std::wstring_view text, std::string& bytes) {
  bytes.clear();
  text = Trim(text);
  while (!text.empty()) {
    const auto comma = text.find(L',');
    const std::wstring_view item = Trim(text.substr(0, comma));
    std::uint32_t value = 0;
    if (item.size() != 2 || !ParseHexNumber(item, 2, value)) return false;
    bytes.push_back(static_cast<char>(value));
    if (comma == std::wstring_view::npos) break;
    text = text.substr(comma + 1);
    if (Trim(text).empty()) return false;
  }
  return true;
}

// Parses `name=data`; deleteValue is set for `name=-`.
bool ParseValueLine(std::wstring_view line, std::wstring& name, bool& deleteValue, std::uint32_t& type,
                    std::string& data) {
  deleteValue = false;
  // `@` stands for the key's default value, whose name is the empty string; ValueLine writes it
  // the same way.
  if (!line.empty() && line.front() == L'@') {
    name.clear();
    line.remove_prefix(1);
  } else if (!ParseQuoted(line, name)) {
    return false;
  }
  line = Trim(line);
  if (line.empty() || line.front() != L'=') return false;
  line = Trim(line.substr(1));
  if (line == L"-") {
    deleteValue = true;
    return true;
  }
  if (!line.empty() && line.front() == L'"') {
    std::wstring text;
    // After the closing quote only blanks may follow, so a line with trailing text is refused
    // instead of being cut short.
    if (!ParseQuoted(line, text) || !Trim(line).empty()) return false;
    type = Win32::REG_SZ;
    data = StringRegData(text);
    return true;
  }
  if (line.substr(0, 6) == L"dword:") {
    std::uint32_t value = 0;
    if (!ParseHexNumber(line.substr(6), 8, value)) return false;
    type = Win32::REG_DWORD;
    data = DwordRegData(value);
    return true;
  }
  if (line.substr(0, 4) == L"hex:") {
    type = Win32::REG_BINARY;
    return ParseHexBytes(line.substr(4), data);
  }
  if (line.substr(0, 4) == L"hex(") {
    // The number in the parentheses is the value type in hex. With `hex():` the digits are empty
    // and ParseHexNumber refuses them.
    const auto close = line.find(L"):");
    if (close == std::wstring_view::npos || !ParseHexNumber(line.substr(4, close - 4), 8, type)) return false;
    return ParseHexBytes(line.substr(close + 2), data);
  }
  return false;
}

}  // namespace

// Splits a path at its first backslash into a root and the rest. Short and full root names match
// in any case, and rootName gets the full form: `hklm\Software\X\` gives HKEY_LOCAL_MACHINE and
// `Software\X`. A path with no subkey gives an empty subKey, and a failure leaves the outputs
// untouched.
bool ParseRegistryPath(std::wstring_view path, HKEY& root, std::wstring& rootName, std::wstring& subKey) {
  if (path.substr(0, 2) == L"\\\\") return false;
  const auto slash = path.find(L'\\');
  const std::wstring folded = FoldNameCase(path.substr(0, slash));
  for (const auto& candidate : kRoots) {
    if (folded != candidate.shortName && folded != candidate.fullName) continue;
    root = candidate.key;
    rootName = candidate.fullName;
    subKey = slash == std::wstring_view::npos ? std::wstring() : std::wstring(path.substr(slash + 1));
    if (!subKey.empty() && subKey.back() == L'\\') subKey.pop_back();
    return true;
  }
  return false;
}

LSTATUS ExportRegistryText(const std::wstring& path, REGSAM view, std::wstring& text) {
  HKEY root = nullptr;
  std::wstring rootName, subKey;
  if (!ParseRegistryPath(path, root, rootName, subKey)) return Win32::ERROR_BAD_PATHNAME;
  KeyHolder key;
  if (const LSTATUS rc = RegOpenKeyEx(root, subKey.c_str(), 0, Win32::KEY_READ | view, key.Out());
      rc != Win32::ERROR_SUCCESS)
    return rc;
  // The result is built in a local string and moved to text at the end, so a failed export leaves
  // the caller's text as it was.
  std::wstring out = std::wstring(kHeader) + L"\r\n\r\n";
  if (const LSTATUS rc = ExportKey(key.Get(), subKey.empty() ? rootName : rootName + L"\\" + subKey, view, out);
      rc != Win32::ERROR_SUCCESS)
    return rc;
  text = std::move(out);
  return Win32::ERROR_SUCCESS;
}

// Lines take effect one at a time, so when one fails, the changes made by the lines before it
// remain. errorLine is written only on failure and names the first physical line of the failing
// entry.
LSTATUS ImportRegistryText(std::wstring_view text, REGSAM view, std::size_t* errorLine) {
  if (!text.empty() && text.front() == 0xFEFF) text.remove_prefix(1);
  KeyHolder current;
  bool sawHeader = false;
  for (const auto& [number, raw] : LogicalLines(text)) {
    // The binding is captured under a new name because lambdas could not capture structured
    // bindings before C++20.
    auto fail = [&, number = number](LSTATUS rc) {
      if (errorLine != nullptr) *errorLine = number;
      return rc;
    };
    const std::wstring_view line = Trim(raw);
    if (line.empty() || line.front() == L';') continue;
    if (!sawHeader) {
      if (line != kHeader && line != L"REGEDIT4") return fail(Win32::ERROR_INVALID_DATA);
      sawHeader = true;
      continue;
    }
    if (line.front() == L'[') {
      if (line.back() != L']') return fail(Win32::ERROR_INVALID_DATA);
      // Closing the previous key first means that value lines after a `[-path]` line find no
      // current key and fail, instead of changing the key named earlier.
      current.Reset();
      const bool remove = line.size() > 1 && line[1] == L'-';
      // Cuts off the brackets, and the minus sign when there is one: `[-HKLM\X]` has nine
      // characters, so six are taken from position 2, giving `HKLM\X`.
      const std::wstring_view path = line.substr(remove ? 2 : 1, line.size() - (remove ? 3 : 2));
      HKEY root = nullptr;
      std::wstring rootName, subKey;
      if (!ParseRegistryPath(path, root, rootName, subKey) || subKey.empty())
        return fail(Win32::ERROR_INVALID_DATA);
      LSTATUS rc;
      if (remove) {
        rc = RegDeleteTree(root, subKey.c_str());
        // A key that is already gone counts as deleted, so importing the same text again does not
        // fail here. Deleting a value below follows the same rule.
        if (rc == Win32::ERROR_FILE_NOT_FOUND) rc = Win32::ERROR_SUCCESS;
      } else {
        rc = RegCreateKeyEx(root, subKey.c_str(), 0, nullptr, 0, Win32::KEY_ALL_ACCESS | view, nullptr,
                            current.Out(), nullptr);
      }
      if (rc != Win32::ERROR_SUCCESS) return fail(rc);
      continue;
    }
    std::wstring name;
    bool deleteValue = false;
    std::uint32_t type = 0;
    std::string data;
    if (current.Get() == nullptr || !ParseValueLine(line, name, deleteValue, type, data))
      return fail(Win32::ERROR_INVALID_DATA);
    LSTATUS rc;
    if (deleteValue) {
      rc = RegDeleteValue(current.Get(), name.c_str());
      if (rc == Win32::ERROR_FILE_NOT_FOUND) rc = Win32::ERROR_SUCCESS;
    } else {
      rc = RegSetValueEx(current.Get(), name.c_str(), 0, type,
                         reinterpret_cast<const std::uint8_t*>(data.data()),
                         static_cast<std::uint32_t>(data.size()));
    }
    if (rc != Win32::ERROR_SUCCESS) return fail(rc);
  }
  if (!sawHeader) {
    if (errorLine != nullptr) *errorLine = 1;
    return Win32::ERROR_INVALID_DATA;
  }
  return Win32::ERROR_SUCCESS;
}

std::string EncodeRegFile(const std::wstring& text) { return "\xFF\xFE" + UnitsToRegData(text); }

// A leading FF FE marks UTF-16LE, as EncodeRegFile writes it; other input is read as UTF-8, with
// or without its own mark. The only failure is an odd byte count after the UTF-16 mark, which
// would leave half a unit.
bool DecodeRegFile(const std::string& bytes, std::wstring& text) {
  if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
    if (bytes.size() % 2 != 0) return false;
    text = RegDataToUnits(std::string_view(bytes).substr(2));
    return true;
  }
  std::string_view utf8(bytes);
  if (utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3);
  text = Utf8ToUtf16Units(utf8);
  return true;
}

}  // namespace Platform
