#pragma once
#include <cstdint>

#include "platform/loader/dynamic_library.h"

// Delay-loaded imports as the C runtime's delay-load helper resolves them:
// the process-wide notify and failure hooks (__pfnDliNotifyHook2 and
// __pfnDliFailureHook2) and the routine that resolves one import through
// them. The routine, for a library not yet loaded through it:
//   1. notify dliStartProcessing (a non-null answer is the procedure);
//   2. notify dliNotePreLoadLibrary: a non-null answer is the module;
//      else LoadLibraryExW on the name, which without a folder never
//      loads (ERROR_MOD_NOT_FOUND); a failure goes to the failure hook
//      with dliFailLoadLib and dwLastError set: its answer is the module;
//   3. notify dliNotePreGetProcAddress (a non-null answer is the
//      procedure), else GetProcAddress; a failure goes to the failure hook
//      with dliFailGetProc: its answer is the procedure;
//   4. notify dliNoteEndProcessing.
// A module once found is kept per library name for later imports. When the
// hooks answer null to a failure, the routine answers null with the last
// error set (where Windows raises a structured exception). An exception a
// hook throws leaves the routine unchanged.
namespace Platform {

inline constexpr unsigned dliStartProcessing = 0;
inline constexpr unsigned dliNotePreLoadLibrary = 1;
inline constexpr unsigned dliNotePreGetProcAddress = 2;
inline constexpr unsigned dliFailLoadLib = 3;
inline constexpr unsigned dliFailGetProc = 4;
inline constexpr unsigned dliNoteEndProcessing = 5;

struct DelayLoadProc {
  bool fImportByName = true;
  const char* szProcName = nullptr;
  std::uint32_t dwOrdinal = 0;
};

struct DelayLoadInfo {
  std::uint32_t cb = sizeof(DelayLoadInfo);
  const char* szDll = nullptr;  // the library's name as imported (UTF-8)
  DelayLoadProc dlp;
  HMODULE hmodCur = nullptr;
  FARPROC pfnCur = nullptr;
  std::uint32_t dwLastError = 0;
};

using PfnDliHook = FARPROC (*)(unsigned notify, DelayLoadInfo* info);

// Install a hook (null: none) and answer the one installed before.
PfnDliHook SetDliNotifyHook(PfnDliHook hook) noexcept;
PfnDliHook SetDliFailureHook(PfnDliHook hook) noexcept;

// Resolves one delayed import of library (see above).
FARPROC DelayLoadProcedure(const char* library, const DelayLoadProc& procedure);

// Forgets the modules kept for later imports (they stay loaded): for tests
// that load the same names again.
void ResetDelayLoadForTesting() noexcept;

}  // namespace Platform
