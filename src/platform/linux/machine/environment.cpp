/*
 * Keeps one process-wide block of Windows-style environment variables and answers expansion,
 * lookup and change requests from it. The public functions all go through WithBlock, which holds
 * the mutex and builds the block on first use or after the machine root generation changes. Build
 * layers three sources: values derived from the machine, then registry system variables, which
 * replace derived ones of the same name, then the host's environ, which only fills names still
 * missing. Changes made by SetEnvironmentVariable live in this block alone, so a rebuild drops
 * them.
 */
#include "platform/machine/environment.h"

#include <map>
#include <mutex>
#include <string>

#include "platform/security/accounts.h"
#include "platform/system/last_error.h"
#include "platform/linux/registry/machine_facts.h"
#include "platform/linux/database/machine_guard.h"
#include "platform/linux/registry/registry_store.h"
#include "platform/machine/machine_fold.h"
#include "platform/machine/machine_root.h"
#include "platform/machine/machine_text.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_data.h"
#include "platform/machine/system_info.h"

extern char** environ;

namespace Platform {
namespace {

namespace Facts = MachineFacts;

// Keeps the spelling the variable was given, because the map key holds only the folded form.
struct Variable {
  std::wstring name;
  std::wstring value;
};
// Keyed by the folded name.
using Block = std::map<std::wstring, Variable>;

// The mutex guards the other fields. built is separate from generation so that a first use is
// noticed even when the machine root generation is 0.
struct EnvironmentState {
  std::mutex mutex;
  std::uint64_t generation = 0;
  bool built = false;
  Block block;
};
EnvironmentState& State() {
  static EnvironmentState state;
  return state;
}

// Overwrites an entry whose name differs only in case, so among Put calls the last one wins, in
// spelling as well as value.
void Put(Block& block, const std::wstring& name, const std::wstring& value) {
  block[FoldNameCase(name)] = Variable{name, value};
}

// Works in one pass and does not scan inserted values again. With A=1 and no B, "x%A%y" gives
// "x1y", and "%B%A%" gives "%B1", because the percent sign that closed the unknown B opens A.
std::wstring Expand(const Block& block, std::wstring_view source) {
  std::wstring out;
  std::size_t i = 0;
  while (i < source.size()) {
    const auto open = source.find(L'%', i);
    if (open == std::wstring_view::npos) break;
    out.append(source.substr(i, open - i));
    const auto close = source.find(L'%', open + 1);
    if (close == std::wstring_view::npos) {
      // A percent sign without a partner is plain text; i stays on it so that the final append
      // copies it.
      i = open;
      break;
    }
    const std::wstring_view name = source.substr(open + 1, close - open - 1);
    // An empty name, from "%%", is never looked up: one sign is kept and the second may open a
    // reference.
    const auto found = name.empty() ? block.end() : block.find(FoldNameCase(name));
    if (found != block.end()) {
      out += found->second.value;
      i = close + 1;
    } else {
      // Not a reference: keep the text; the closing "%" may open the next one.
      out.push_back(L'%');
      out.append(name);
      i = close;
    }
  }
  out.append(source.substr(std::min(i, source.size())));
  return out;
}

// What Windows derives from the machine for every process.
void AddDerived(MachineDb& db, Block& block) {
  const std::wstring root = Facts::ReadString(db, Facts::kCurrentVersionKey, L"SystemRoot").value_or(L"C:\\Windows");
  Put(block, L"SystemRoot", root);
  // The drive is the first two characters, so "C:\Windows" gives "C:".
  Put(block, L"SystemDrive", root.substr(0, 2));
  const wchar_t* cv = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
  const std::wstring programFiles = Facts::ReadString(db, cv, L"ProgramFilesDir").value_or(L"C:\\Program Files");
  Put(block, L"ProgramFiles", programFiles);
  Put(block, L"CommonProgramFiles",
      Facts::ReadString(db, cv, L"CommonFilesDir").value_or(programFiles + L"\\Common Files"));
  if (const auto x86 = Facts::ReadString(db, cv, L"ProgramFilesDir (x86)")) {
    Put(block, L"ProgramFiles(x86)", *x86);
    Put(block, L"ProgramW6432", programFiles);
  }
  Put(block, L"ProgramData", L"C:\\ProgramData");
  Put(block, L"ALLUSERSPROFILE", L"C:\\ProgramData");
  Put(block, L"PUBLIC", L"C:\\Users\\Public");
  wchar_t computer[64];
  std::uint32_t size = std::size(computer);
  if (GetComputerName(computer, &size)) Put(block, L"COMPUTERNAME", computer);
  if (const TokenRef token = OpenProcessToken()) {
    AccountName user;
    if (LookupAccountSid(nullptr, token->User(), user)) {
      const std::wstring profile = L"C:\\Users\\" + user.name;
      Put(block, L"USERNAME", user.name);
      Put(block, L"USERDOMAIN", user.domain);
      Put(block, L"USERPROFILE", profile);
      Put(block, L"HOMEDRIVE", L"C:");
      // Drops the two characters already held by HOMEDRIVE: "C:\Users\x" gives "\Users\x".
      Put(block, L"HOMEPATH", profile.substr(2));
      Put(block, L"APPDATA", profile + L"\\AppData\\Roaming");
      Put(block, L"LOCALAPPDATA", profile + L"\\AppData\\Local");
    }
  }
}

// The machine's system variables; expandable ones after the plain ones.
void AddSystemVariables(MachineDb& db, Block& block) {
  RegistryStore::RequireSchema(db);
  const auto key = RegistryStore::FindKey(
      db, RegistryStore::FoldedPath(Facts::MachinePath(Facts::kEnvironmentKey)));
  if (!key) return;
  std::vector<RegistryStore::ValueRow> expandable;
  for (std::uint32_t index = 0;; ++index) {
    auto value = RegistryStore::ValueAt(db, key->id, index);
    if (!value) break;
    if (value->type == Win32::REG_EXPAND_SZ) {
      // Expansion waits until the plain values are in the block, so a reference works whichever of
      // the two the registry lists first.
      expandable.push_back(std::move(*value));
    } else if (value->type == Win32::REG_SZ) {
      // The stored data may include terminating zeros, which would otherwise become part of the
      // value.
      std::wstring text = RegDataToUnits(value->data);
      while (!text.empty() && text.back() == 0) text.pop_back();
      Put(block, value->name, text);
    }
  }
  // These go in by index order, so one expandable value sees the final text of another only if
  // that one has a lower index. "%SystemRoot%\Temp" resolves through the derived entry when the
  // registry has no such variable.
  for (const auto& value : expandable) {
    std::wstring text = RegDataToUnits(value.data);
    while (!text.empty() && text.back() == 0) text.pop_back();
    Put(block, value.name, Expand(block, text));
  }
}

Block Build(MachineDb& db) {
  Block block;
  AddDerived(db, block);
  AddSystemVariables(db, block);
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::wstring text = Utf8ToUtf16Units(*entry);
    // The search starts at 1 so that an entry beginning with "=" keeps that sign in its name:
    // "=C:=C:\x" has the name "=C:".
    const auto equals = text.find(L'=', 1);
    if (equals == std::wstring::npos) continue;
    const std::wstring name = text.substr(0, equals);
    // try_emplace leaves an existing entry alone, so the host's PATH does not replace a registry
    // "Path"; both fold to the same key.
    block.try_emplace(FoldNameCase(name), Variable{name, text.substr(equals + 1)});
  }
  return block;
}

// Runs use with the block, made (or remade after a change of machine) first.
template <class F>
auto WithBlock(F&& use) {
  EnvironmentState& state = State();
  // The mutex is not recursive and is held during both Build and use, so neither may call back
  // into the public functions here.
  std::lock_guard lock(state.mutex);
  // Read before building: if the machine changes meanwhile, the stored number is already old and
  // the next call builds again.
  const std::uint64_t generation = MachineRootGeneration();
  if (!state.built || state.generation != generation) {
    state.block = GuardMachineCall(Block{}, Win32::ERROR_ENVVAR_NOT_FOUND, Build);
    state.generation = generation;
    state.built = true;
  }
  return use(state.block);
}

// Counts in characters. For "abc" needed is 4: a null or shorter buffer is left untouched and 4 is
// returned, while a fitting one yields 3 or 4 depending on lengthOnSuccess.
std::uint32_t CopyOut(const std::wstring& text, wchar_t* buffer, std::uint32_t size, bool lengthOnSuccess) {
  const auto needed = static_cast<std::uint32_t>(text.size() + 1);
  if (buffer == nullptr || size < needed) return needed;
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = 0;
  return lengthOnSuccess ? needed - 1 : needed;
}

}  // namespace

std::uint32_t ExpandEnvironmentStrings(const wchar_t* source, wchar_t* destination,
                                       std::uint32_t size) {
  if (source == nullptr) {
    SetLastError(Win32::ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::wstring expanded = WithBlock([&](const Block& block) { return Expand(block, source); });
  return CopyOut(expanded, destination, size, false);
}

std::uint32_t GetEnvironmentVariable(const wchar_t* name, wchar_t* buffer, std::uint32_t size) {
  if (name == nullptr) {
    SetLastError(Win32::ERROR_INVALID_PARAMETER);
    return 0;
  }
  const auto value = WithBlock([&](const Block& block) -> std::optional<std::wstring> {
    const auto found = block.find(FoldNameCase(name));
    if (found == block.end()) return std::nullopt;
    return found->second.value;
  });
  if (!value) {
    SetLastError(Win32::ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  return CopyOut(*value, buffer, size, true);
}

bool SetEnvironmentVariable(const wchar_t* name, const wchar_t* value) {
  if (name == nullptr || *name == 0 || std::wstring_view(name).find(L'=') != std::wstring_view::npos) {
    SetLastError(Win32::ERROR_INVALID_PARAMETER);
    return false;
  }
  WithBlock([&](Block& block) {
    // A null value removes the variable, and removing an absent one still succeeds; an empty
    // string is stored as a value.
    if (value == nullptr)
      block.erase(FoldNameCase(name));
    else
      Put(block, name, value);
    return true;
  });
  return true;
}

}  // namespace Platform
