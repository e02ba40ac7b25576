/*
 * Resolves a delay-loaded import on demand: it finds or loads the module, looks up the procedure
 * and lets hooks watch, replace or rescue each step. One DelayLoadInfo travels through the whole
 * call and gathers the module, the address and the error for the hooks to see. Modules are
 * remembered by imported name, while procedures are looked up on each call.
 */
#include "platform/loader/delay_load.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "platform/system/last_error.h"
#include "platform/machine/machine_text.h"

namespace Platform {

namespace {

// Atomic, so a hook can be swapped while other threads resolve imports; each notification loads
// the pointer once and calls that copy.
std::atomic<PfnDliHook> notifyHook{nullptr};
std::atomic<PfnDliHook> failureHook{nullptr};

// The modules found so far, by imported name, as the import descriptors
// keep them once their first import resolved.
std::mutex modulesLock;
std::map<std::string, HMODULE>& Modules() {
  static std::map<std::string, HMODULE> modules;
  return modules;
}

FARPROC Notify(unsigned notify, DelayLoadInfo& info) {
  PfnDliHook hook = notifyHook.load();
  return hook != nullptr ? hook(notify, &info) : nullptr;
}

FARPROC Fail(unsigned notify, DelayLoadInfo& info) {
  PfnDliHook hook = failureHook.load();
  FARPROC answer = hook != nullptr ? hook(notify, &info) : nullptr;
  // The last error is set only when the failure hook supplies no replacement.
  if (answer == nullptr) SetLastError(info.dwLastError);
  return answer;
}

HMODULE FindModule(DelayLoadInfo& info) {
  {
    // The lock is released before hooks and the loader run, so a hook may itself resolve another
    // delayed import without deadlocking.
    std::lock_guard<std::mutex> guard(modulesLock);
    auto found = Modules().find(info.szDll);
    if (found != Modules().end()) return found->second;
  }
  // An answer from the hook is taken as the module handle and replaces the load.
  HMODULE module = Notify(dliNotePreLoadLibrary, info);
  if (module == nullptr) {
    const std::wstring name = Utf8ToUtf16Units(info.szDll);
    module = LoadLibraryExW(name.c_str(), nullptr, 0);
    if (module == nullptr) {
      info.dwLastError = GetLastError();
      // A module supplied by the failure hook is remembered below like a loaded one, so later
      // imports from that name do not try the load again.
      module = Fail(dliFailLoadLib, info);
      if (module == nullptr) return nullptr;
    }
  }
  std::lock_guard<std::mutex> guard(modulesLock);
  // Two threads may both get here for one name. emplace keeps the entry stored first, and both
  // return that one.
  return Modules().emplace(info.szDll, module).first->second;
}

}  // namespace

// Returns the previous hook so that a caller can restore it; null removes the hook.
PfnDliHook SetDliNotifyHook(PfnDliHook hook) noexcept { return notifyHook.exchange(hook); }
PfnDliHook SetDliFailureHook(PfnDliHook hook) noexcept { return failureHook.exchange(hook); }

FARPROC DelayLoadProcedure(const char* library, const DelayLoadProc& procedure) {
  if (library == nullptr || (procedure.fImportByName && procedure.szProcName == nullptr)) {
    SetLastError(Win32::ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  DelayLoadInfo info;
  info.szDll = library;
  info.dlp = procedure;
  // An address given here ends the call at once: no module is loaded and no end notification is
  // sent.
  if (FARPROC early = Notify(dliStartProcessing, info)) return early;
  info.hmodCur = FindModule(info);
  if (info.hmodCur == nullptr) return nullptr;
  // The hook can supply the address itself, which also serves imports by ordinal.
  info.pfnCur = Notify(dliNotePreGetProcAddress, info);
  if (info.pfnCur == nullptr) {
    // A shared object has no ordinals: an import by ordinal never resolves.
    info.pfnCur = procedure.fImportByName ? GetProcAddress(info.hmodCur, procedure.szProcName) : nullptr;
    if (info.pfnCur == nullptr) {
      info.dwLastError = Win32::ERROR_PROC_NOT_FOUND;
      info.pfnCur = Fail(dliFailGetProc, info);
      if (info.pfnCur == nullptr) return nullptr;
    }
  }
  // Sent only after success; the hook's answer is ignored.
  Notify(dliNoteEndProcessing, info);
  return info.pfnCur;
}

// Forgets the remembered modules without unloading them, and leaves both hooks in place.
void ResetDelayLoadForTesting() noexcept {
  std::lock_guard<std::mutex> guard(modulesLock);
  Modules().clear();
}

}  // namespace Platform
