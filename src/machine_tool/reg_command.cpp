/*
 * Parses a registry command line into one Options record and runs the matching operation on the
 * emulated registry. Query prints keys and values as text, add turns the type and data text into
 * stored bytes, and export and import move whole scripts between registry and file. Operations
 * return the process exit code: 1 after an error message, 0 on success and also when the user
 * answers no to a question. Handles opened on the way are closed by a small owner class, so early
 * returns need no cleanup.
 */
#include "machine_tool/reg_command.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "machine_tool/tool_io.h"
#include "platform/machine/machine_fold.h"
#include "platform/machine/machine_text.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_data.h"
#include "platform/registry/registry_text.h"

namespace MachineTool {
namespace {

using namespace Platform;
using namespace Platform::Win32;

constexpr wchar_t kSuccess[] = L"The operation completed successfully.\n";
constexpr wchar_t kSyntax[] = L"ERROR: Invalid syntax.\nType \"orva-machine reg /?\" for usage.\n";
// 64 MiB, or 67108864 bytes. Import leaves a larger file unread and reports it like one it cannot
// open.
constexpr std::size_t kMaxImportBytes = 64u << 20;

struct TypeName {
  std::uint32_t type;
  const wchar_t* name;
};
// Used for printing only, by TypeText. BuildData keeps its own, shorter list of the types that add
// accepts, so a new type may need both.
constexpr TypeName kTypes[] = {
    {REG_NONE, L"REG_NONE"},
    {REG_SZ, L"REG_SZ"},
    {REG_EXPAND_SZ, L"REG_EXPAND_SZ"},
    {REG_BINARY, L"REG_BINARY"},
    {REG_DWORD, L"REG_DWORD"},
    {REG_DWORD_BIG_ENDIAN, L"REG_DWORD_BIG_ENDIAN"},
    {REG_LINK, L"REG_LINK"},
    {REG_MULTI_SZ, L"REG_MULTI_SZ"},
    {REG_RESOURCE_LIST, L"REG_RESOURCE_LIST"},
    {REG_FULL_RESOURCE_DESCRIPTOR, L"REG_FULL_RESOURCE_DESCRIPTOR"},
    {REG_RESOURCE_REQUIREMENTS_LIST, L"REG_RESOURCE_REQUIREMENTS_LIST"},
    {REG_QWORD, L"REG_QWORD"},
};

// One record serves all operations; each reads the fields it needs and ignores the others.
struct Options {
  // The first positional argument: a registry key, except for import, where it is the path of the
  // script.
  std::wstring key;
  // The second positional argument, which export requires as its output path.
  std::wstring file;
  std::optional<std::wstring> value;  // /v name, or "" for /ve
  bool allValues = false;             // /va
  bool recurse = false;               // query /s
  std::wstring separator = L"\\0";    // add /s
  std::wstring type = L"REG_SZ";
  // Unset differs from empty: add writes a value when /d is given, even with empty text, but
  // without /d, /v or /ve it only creates the key.
  std::optional<std::wstring> data;
  bool force = false;  // /f, /y
  // Zero or one of the KEY_WOW64 flags, combined with the access rights when a key is opened.
  REGSAM view = 0;
};

// Owns one opened registry handle and closes it at the end of the scope. Out is meant for a single
// open call per object: a second one would overwrite the handle without closing the first.
class Key {
 public:
  ~Key() {
    if (handle_ != nullptr) RegCloseKey(handle_);
  }
  HKEY* Out() { return &handle_; }
  HKEY Get() const { return handle_; }

 private:
  HKEY handle_ = nullptr;
};

// Both sides are folded, so /V, -v and /v all match the name "v". A lone "/" or "-" is no switch.
bool IsSwitch(const std::wstring& arg, const wchar_t* name) {
  return arg.size() > 1 && (arg[0] == L'/' || arg[0] == L'-') &&
         Platform::FoldNameCase(arg.substr(1)) == Platform::FoldNameCase(name);
}

// Positional arguments fill key, then file; switches with a value take the
// next argument. Switches begin with "/" or "-".
bool ParseOptions(const std::vector<std::wstring>& args, bool separatorSwitch, Options& options) {
  std::vector<std::wstring> positional;
  // args[0] is the operation itself, so the options start at 1.
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::wstring& arg = args[i];
    // Takes the next argument whatever it looks like and moves i past it, so it is not parsed
    // again: "/d /f" stores the text "/f" and does not set force.
    auto next = [&](std::wstring& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::wstring text;
    if (IsSwitch(arg, L"v")) {
      // Only one of /v and /ve may appear, and only once, because both fill the same field.
      if (!next(text) || options.value) return false;
      options.value = text;
    } else if (IsSwitch(arg, L"ve")) {
      if (options.value) return false;
      options.value = L"";
    } else if (IsSwitch(arg, L"va")) {
      options.allValues = true;
    } else if (IsSwitch(arg, L"s")) {
      // /s has two meanings: for add it takes a separator of exactly one character, for the other
      // operations it asks for recursion.
      if (separatorSwitch) {
        if (!next(options.separator) || options.separator.size() != 1) return false;
      } else {
        options.recurse = true;
      }
    } else if (IsSwitch(arg, L"t")) {
      if (!next(options.type)) return false;
    } else if (IsSwitch(arg, L"d")) {
      if (!next(text)) return false;
      options.data = text;
    } else if (IsSwitch(arg, L"f") || IsSwitch(arg, L"y")) {
      options.force = true;
    } else if (IsSwitch(arg, L"reg:32")) {
      options.view = KEY_WOW64_32KEY;
    } else if (IsSwitch(arg, L"reg:64")) {
      options.view = KEY_WOW64_64KEY;
    } else if (arg.size() > 1 && arg[0] == L'-') {
      return false;
    } else {
      // Unknown "/..." arguments are Linux paths of files.
      positional.push_back(arg);
    }
  }
  if (positional.empty() || positional.size() > 2) return false;
  options.key = positional[0];
  if (positional.size() == 2) options.file = positional[1];
  return true;
}

// A type outside the table is shown as its number, so 255 prints as 0xff. The longest such text
// has 10 characters and fits the buffer.
std::wstring TypeText(std::uint32_t type) {
  for (const auto& known : kTypes)
    if (known.type == type) return known.name;
  wchar_t text[16];
  std::swprintf(text, 16, L"0x%x", type);
  return text;
}

std::wstring DataText(std::uint32_t type, const std::string& data) {
  wchar_t number[32];
  switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
      // Stored strings normally end in a null. The text is cut at the first one, and a string
      // without any is shown whole, as find then gives npos.
      const std::wstring text = RegDataToUnits(data);
      return text.substr(0, text.find(L'\0'));
    }
    case REG_MULTI_SZ: {
      std::wstring joined;
      // The separator is the two visible characters backslash and 0, not a null, so the strings a
      // and b print as a\0b.
      for (const auto& s : RegDataToMultiString(data)) joined += (joined.empty() ? L"" : L"\\0") + s;
      return joined;
    }
    case REG_DWORD:
      std::swprintf(number, 32, L"0x%x", static_cast<unsigned>(RegDataToNumber(data, 4)));
      return number;
    case REG_QWORD:
      std::swprintf(number, 32, L"0x%llx", static_cast<unsigned long long>(RegDataToNumber(data, 8)));
      return number;
    // Types without a text form, REG_BINARY among them, are dumped byte by byte in stored order:
    // the bytes 1 and 171 give 01AB.
    default: {
      std::wstring hex;
      for (const char byte : data) {
        // The cast keeps a byte above 127 from being sign-extended, which would print 0xFF as
        // FFFFFFFF.
        std::swprintf(number, 32, L"%02X", static_cast<unsigned char>(byte));
        hex += number;
      }
      return hex;
    }
  }
}

std::wstring ValueLine(const std::wstring& name, std::uint32_t type, const std::string& data) {
  return L"    " + (name.empty() ? std::wstring(L"(Default)") : name) + L"    " + TypeText(type) + L"    " +
         DataText(type, data) + L"\n";
}

// Asks for the size first, then reads into a buffer of that size. The final resize follows the
// size the second call reports; data is meaningful only when the result is ERROR_SUCCESS.
LSTATUS ReadValue(HKEY key, const wchar_t* name, std::uint32_t& type, std::string& data) {
  std::uint32_t size = 0;
  LSTATUS rc = RegQueryValueEx(key, name, nullptr, &type, nullptr, &size);
  if (rc != ERROR_SUCCESS) return rc;
  data.assign(size, '\0');
  rc = RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<std::uint8_t*>(data.data()), &size);
  data.resize(size);
  return rc;
}

// Collects the names before anything is done with them, so callers loop over a fixed list. The
// first enumeration error ends the list, just as its normal end does.
std::vector<std::wstring> SubkeyNames(HKEY key) {
  std::vector<std::wstring> names;
  wchar_t name[kMaxKeyNameLength + 1];
  for (std::uint32_t i = 0;; ++i) {
    // The call replaces the capacity with the name's length, so it must be set again on each pass.
    std::uint32_t length = static_cast<std::uint32_t>(std::size(name));
    if (RegEnumKeyEx(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name, length);
  }
  return names;
}

std::wstring ListValues(HKEY key) {
  std::wstring out;
  std::vector<wchar_t> name(kMaxValueNameLength + 1);
  for (std::uint32_t i = 0;; ++i) {
    std::uint32_t length = static_cast<std::uint32_t>(name.size()), type = 0;
    if (RegEnumValue(key, i, name.data(), &length, nullptr, &type, nullptr, nullptr) != ERROR_SUCCESS) break;
    const std::wstring valueName(name.data(), length);
    std::string data;
    // The enumeration supplies only the name; the data is read separately, and a value that cannot
    // be read is left out of the listing.
    if (ReadValue(key, valueName.c_str(), type, data) == ERROR_SUCCESS) out += ValueLine(valueName, type, data);
  }
  return out;
}

// Prints a key and its values, then either descends into each subkey or just lists their full
// paths. The view is passed to every open, so the whole walk stays in one registry view.
void QueryTree(HKEY key, const std::wstring& path, REGSAM view, bool recurse) {
  Print(L"\n" + path + L"\n" + ListValues(key));
  if (recurse) {
    for (const auto& child : SubkeyNames(key)) {
      Key opened;
      // A subkey that cannot be opened is skipped without a message and the walk goes on. Each
      // handle stays open until its own subtree has been printed.
      if (RegOpenKeyEx(key, child.c_str(), 0, KEY_READ | view, opened.Out()) == ERROR_SUCCESS)
        QueryTree(opened.Get(), path + L"\\" + child, view, true);
    }
    return;
  }
  Print(L"\n");
  for (const auto& child : SubkeyNames(key)) Print(path + L"\\" + child + L"\n");
}

// A parsed key path: the root handle for the registry calls, and the root's name for messages and
// output.
struct Target {
  HKEY root = nullptr;
  std::wstring rootName;
  std::wstring subKey;
  // A bare root is shown without a trailing backslash.
  std::wstring FullName() const { return subKey.empty() ? rootName : rootName + L"\\" + subKey; }
};

// Prints its own error, so callers only have to return 1.
bool ParseTarget(const std::wstring& key, Target& target) {
  if (ParseRegistryPath(key, target.root, target.rootName, target.subKey)) return true;
  PrintError(L"ERROR: Invalid key name.\nType \"orva-machine reg /?\" for usage.\n");
  return false;
}

int Fail(LSTATUS rc) {
  PrintError(RegistryErrorText(rc));
  return 1;
}

int Query(const Options& options) {
  Target target;
  if (!ParseTarget(options.key, target)) return 1;
  Key key;
  if (const LSTATUS rc = RegOpenKeyEx(target.root, target.subKey.c_str(), 0, KEY_READ | options.view, key.Out());
      rc != ERROR_SUCCESS)
    return Fail(rc);
  if (options.value) {
    std::uint32_t type = 0;
    std::string data;
    const LSTATUS rc = ReadValue(key.Get(), options.value->c_str(), type, data);
    // A default value that was never set is a normal answer with exit code 0; a missing named
    // value is an error.
    if (rc == ERROR_FILE_NOT_FOUND && options.value->empty()) {
      Print(L"\n" + target.FullName() + L"\n    (Default)    REG_SZ    (value not set)\n\n");
      return 0;
    }
    if (rc != ERROR_SUCCESS) return Fail(rc);
    Print(L"\n" + target.FullName() + L"\n" + ValueLine(*options.value, type, data) + L"\n");
    return 0;
  }
  QueryTree(key.Get(), target.FullName(), options.view, options.recurse);
  return 0;
}

// Reads decimal, or hexadecimal after 0x, and rejects results above limit. "0x1F" gives 31 and
// "010" gives 10, while a bare "0x" is treated as decimal and fails on the x.
bool ParseNumber(const std::wstring& text, std::uint64_t limit, std::uint64_t& value) {
  if (text.empty()) return false;
  const std::string narrow = Platform::Utf16UnitsToUtf8(text);
  const bool hex = narrow.size() > 2 && narrow[0] == '0' && (narrow[1] == 'x' || narrow[1] == 'X');
  const std::string digits = hex ? narrow.substr(2) : narrow;
  // The digits are checked first because strtoull would accept leading blanks and signs and would
  // turn "-1" into a huge number.
  if (digits.empty() || digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos)
    return false;
  // strtoull sets errno on overflow but does not clear it on success, so an old value would look
  // like a failure.
  errno = 0;
  value = std::strtoull(digits.c_str(), nullptr, hex ? 16 : 10);
  return errno == 0 && value <= limit;
}

// The data of `reg add`: what the type and /d make of it.
bool BuildData(const Options& options, std::uint32_t& type, std::string& data) {
  const std::wstring folded = Platform::FoldNameCase(options.type);
  const std::wstring text = options.data.value_or(L"");
  std::uint64_t number = 0;
  // REG_NONE data is built from the text in the same way as a string.
  if (folded == L"REG_SZ" || folded == L"REG_EXPAND_SZ" || folded == L"REG_NONE") {
    type = folded == L"REG_SZ" ? REG_SZ : folded == L"REG_EXPAND_SZ" ? REG_EXPAND_SZ : REG_NONE;
    data = StringRegData(text);
  } else if (folded == L"REG_MULTI_SZ") {
    type = REG_MULTI_SZ;
    std::vector<std::wstring> strings;
    const std::wstring& separator = options.separator;
    // Splits at each separator. With the default one, a\0b finds it at 1, stores a, continues at 1
    // + 2 = 3 and stores b. Empty text skips the loop and gives no strings, while a separator at
    // the very end adds an empty last string.
    for (std::size_t start = 0; !text.empty();) {
      const auto at = text.find(separator, start);
      strings.push_back(text.substr(start, at - start));
      if (at == std::wstring::npos) break;
      start = at + separator.size();
    }
    data = MultiStringRegData(strings);
  } else if (folded == L"REG_DWORD" || folded == L"REG_DWORD_BIG_ENDIAN") {
    // Missing or empty data counts as 0 for the number types.
    if (!ParseNumber(text.empty() ? L"0" : text, 0xFFFFFFFFu, number)) return false;
    type = folded == L"REG_DWORD" ? REG_DWORD : REG_DWORD_BIG_ENDIAN;
    data = DwordRegData(static_cast<std::uint32_t>(number));
    // The big-endian form is the REG_DWORD bytes in reverse, so 1 is stored as 00 00 00 01.
    if (type == REG_DWORD_BIG_ENDIAN) data = std::string(data.rbegin(), data.rend());
  } else if (folded == L"REG_QWORD") {
    if (!ParseNumber(text.empty() ? L"0" : text, ~std::uint64_t{0}, number)) return false;
    type = REG_QWORD;
    data = QwordRegData(number);
  } else if (folded == L"REG_BINARY") {
    type = REG_BINARY;
    // Two digits make one byte, so an odd count is refused. Empty text passes and gives empty
    // data.
    if (text.size() % 2 != 0) return false;
    data.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
      // The added prefix makes ParseNumber read the pair as hexadecimal: "1F" gives 31. Data that
      // itself starts with 0x is refused at its x.
      if (!ParseNumber(L"0x" + text.substr(i, 2), 0xFF, number)) return false;
      data.push_back(static_cast<char>(number));
    }
  } else {
    return false;
  }
  return true;
}

int Add(const Options& options) {
  Target target;
  if (!ParseTarget(options.key, target)) return 1;
  std::uint32_t type = 0;
  std::string data;
  // The data is built before the key is created, so a bad type or number leaves no new key behind.
  if (!BuildData(options, type, data)) {
    PrintError(kSyntax);
    return 1;
  }
  Key key;
  if (const LSTATUS rc = RegCreateKeyEx(target.root, target.subKey.c_str(), 0, nullptr, 0,
                                        KEY_ALL_ACCESS | options.view, nullptr, key.Out(), nullptr);
      rc != ERROR_SUCCESS)
    return Fail(rc);
  // /d without a value name sets the default value, whose name is empty.
  if (options.value || options.data) {
    const std::wstring name = options.value.value_or(L"");
    // The query passes no output buffers and only tests whether the value exists; a new value is
    // written without a question.
    if (!options.force && RegQueryValueEx(key.Get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
        !Confirm(L"Value " + (name.empty() ? std::wstring(L"(Default)") : name) + L" exists, overwrite(Yes/No)? ")) {
      Print(L"The operation was canceled by the user.\n");
      return 0;
    }
    if (const LSTATUS rc = RegSetValueEx(key.Get(), name.c_str(), 0, type,
                                         reinterpret_cast<const std::uint8_t*>(data.data()),
                                         static_cast<std::uint32_t>(data.size()));
        rc != ERROR_SUCCESS)
      return Fail(rc);
  }
  Print(kSuccess);
  return 0;
}

int Delete(const Options& options) {
  Target target;
  if (!ParseTarget(options.key, target)) return 1;
  Key key;
  // Opening the key first means that a missing one is reported before any question is asked.
  if (const LSTATUS rc = RegOpenKeyEx(target.root, target.subKey.c_str(), 0, KEY_ALL_ACCESS | options.view, key.Out());
      rc != ERROR_SUCCESS)
    return Fail(rc);
  if (options.value || options.allValues) {
    const std::wstring name = options.value.value_or(L"");
    if (!options.force &&
        !Confirm(options.allValues ? L"Delete all values under the registry key " + target.FullName() + L" (Yes/No)? "
                                   : L"Delete the registry value " + (name.empty() ? std::wstring(L"(Default)") : name) +
                                         L" (Yes/No)? ")) {
      Print(L"The operation was canceled by the user.\n");
      return 0;
    }
    LSTATUS rc = ERROR_SUCCESS;
    // /va takes precedence when a value name is given as well.
    if (options.allValues) {
      wchar_t value[kMaxValueNameLength + 1];
      while (rc == ERROR_SUCCESS) {
        std::uint32_t length = static_cast<std::uint32_t>(std::size(value));
        // Index 0 is read each time because a deletion moves the remaining values down; a rising
        // index would skip some. The loop ends when nothing is left to enumerate or when a
        // deletion fails, which keeps its code in rc.
        if (RegEnumValue(key.Get(), 0, value, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        rc = RegDeleteValue(key.Get(), value);
      }
    } else {
      rc = RegDeleteValue(key.Get(), name.c_str());
    }
    if (rc != ERROR_SUCCESS) return Fail(rc);
    Print(kSuccess);
    return 0;
  }
  if (!options.force && !Confirm(L"Permanently delete the registry key " + target.FullName() + L" (Yes/No)? ")) {
    Print(L"The operation was canceled by the user.\n");
    return 0;
  }
  if (const LSTATUS rc = RegDeleteTree(target.root, target.subKey.c_str()); rc != ERROR_SUCCESS) return Fail(rc);
  Print(kSuccess);
  return 0;
}

int Export(const Options& options) {
  if (options.file.empty()) {
    PrintError(kSyntax);
    return 1;
  }
  std::wstring text;
  // The text is complete before the file is opened for writing, so a failed export leaves an
  // existing file as it was.
  if (const LSTATUS rc = ExportRegistryText(options.key, options.view, text); rc != ERROR_SUCCESS)
    return Fail(rc);
  const std::string path = Platform::Utf16UnitsToUtf8(options.file);
  if (!options.force && std::ifstream(path).good() &&
      !Confirm(L"File " + options.file + L" already exists. Overwrite (Yes/No)? ")) {
    Print(L"The operation was canceled by the user.\n");
    return 0;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << EncodeRegFile(text);
  // Flushing here brings out errors of buffered writes, such as a full disk, which the destructor
  // would swallow. A failed open ends up here too.
  if (!out.flush()) {
    PrintError(L"ERROR: Unable to write the file " + options.file + L".\n");
    return 1;
  }
  Print(kSuccess);
  return 0;
}

int Import(const Options& options) {
  const std::string path = Platform::Utf16UnitsToUtf8(options.key);
  std::ifstream in(path, std::ios::binary);
  std::string bytes;
  if (in) {
    in.seekg(0, std::ios::end);
    // tellg gives -1 on failure; the clamp keeps that from becoming an enormous size.
    const auto size = static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0));
    if (size <= kMaxImportBytes) {
      bytes.resize(size);
      in.seekg(0).read(bytes.data(), static_cast<std::streamsize>(size));
    }
  }
  std::wstring text;
  // Covers a failed open, a short read, an empty or oversized file, and bytes that cannot be
  // decoded, all with the same message.
  if (!in || bytes.empty() || !DecodeRegFile(bytes, text)) {
    PrintError(L"ERROR: Error opening the file. There may be a disk or file system error.\n");
    return 1;
  }
  std::size_t line = 0;
  const LSTATUS rc = ImportRegistryText(text, options.view, &line);
  // Only this code comes with a useful line number, so it has its own message.
  if (rc == ERROR_INVALID_DATA) {
    PrintError(L"ERROR: The file is not a valid registry script (line " + std::to_wstring(line) + L").\n");
    return 1;
  }
  if (rc != ERROR_SUCCESS) return Fail(rc);
  Print(kSuccess);
  return 0;
}

}  // namespace

int RunRegCommand(const std::vector<std::wstring>& args) {
  if (args.empty()) {
    PrintError(kSyntax);
    return 1;
  }
  const std::wstring operation = Platform::FoldNameCase(args[0]);
  Options options;
  // The operation must be known before parsing, since it decides the meaning of /s. Its name is
  // folded to upper case, hence the comparisons with "ADD" and the like.
  if (!ParseOptions(args, operation == L"ADD", options)) {
    PrintError(kSyntax);
    return 1;
  }
  if (operation == L"QUERY") return Query(options);
  if (operation == L"ADD") return Add(options);
  if (operation == L"DELETE") return Delete(options);
  if (operation == L"EXPORT") return Export(options);
  if (operation == L"IMPORT") return Import(options);
  PrintError(kSyntax);
  return 1;
}

}  // namespace MachineTool
