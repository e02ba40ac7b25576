/*
 * Makes delay-loaded DLLs come from files extracted out of the program's resources. The
 * constructor extracts the named DLLs and then installs two process-wide delay-load hooks: one
 * loads a listed DLL from the temporary folder, the other turns failures into errors with a
 * localized text. The hooks are static functions, so they find the object through one global
 * pointer, which allows a single storage at a time.
 */
#include "installer/domain/temporary/temporary_dll_storage.h"

#include <algorithm>
#include <atomic>

#include "core/error/error.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "core/strings/string_utils.h"
#include "core/strings/text_conversion.h"
#include "core/installer/internal_error.h"
#include "platform/system/last_error.h"

namespace EnterpriseInstaller {
namespace {

std::atomic<TemporaryDllStorage*> instance{nullptr};

// The Windows error is attached to the localized text, so the cause stays with the message.
Common::Error LoadError(Common::ErrorLocation location, std::uint32_t code, Common::MessageKey key,
                        const std::wstring& arg0, const std::wstring& arg1, std::uint32_t windowsError) {
  const std::wstring text = Common::Format(Common::GetLocalizedString(key), arg0, arg1);
  Common::Error error(location, code, text.c_str());
  error.AddWindowsError(windowsError);
  return error;
}

}  // namespace

TemporaryDllStorage::TemporaryDllStorage(const std::vector<std::wstring>& names) : names_(names) {
  // An early test that spares the extraction; the exchange below decides when two storages are
  // made at once.
  if (instance.load() != nullptr) throw MakeInternalError(COMMON_ERROR_LOCATION);
  for (std::wstring& name : names_) {
    // The archive is asked for the name as given; the lower-case form is kept for the comparison
    // in NotifyHook.
    resources_.Extract(name);
    Common::ToLower(name);
  }
  TemporaryDllStorage* expected = nullptr;
  if (!instance.compare_exchange_strong(expected, this)) throw MakeInternalError(COMMON_ERROR_LOCATION);
  // The hooks go in last, when the files and the global pointer they rely on are ready.
  previousNotify_ = Platform::SetDliNotifyHook(&NotifyHook);
  previousFailure_ = Platform::SetDliFailureHook(&FailureHook);
}

TemporaryDllStorage::~TemporaryDllStorage() {
  // Libraries are freed in reverse order of loading, and before the resources_ member goes,
  // because Windows does not delete the file of a loaded DLL.
  while (!loaded_.empty()) {
    Platform::FreeLibrary(loaded_.back());
    loaded_.pop_back();
  }
  Platform::SetDliNotifyHook(previousNotify_);
  Platform::SetDliFailureHook(previousFailure_);
  instance.store(nullptr);
}

Platform::FARPROC TemporaryDllStorage::NotifyHook(unsigned notify, Platform::DelayLoadInfo* info) {
  TemporaryDllStorage* self = instance.load();
  // Null tells the delay-load helper to go on with its own loading, as for DLLs that are not
  // listed.
  if (notify != Platform::dliNotePreLoadLibrary || self == nullptr || info->szDll == nullptr) return nullptr;
  std::wstring name = Common::Utf8ToWString(info->szDll);
  Common::ToLower(name);
  if (std::find(self->names_.begin(), self->names_.end(), name) == self->names_.end()) return nullptr;
  const std::wstring path = self->resources_.GetPath() + name;
  // With a full path this flag makes Windows look for the DLL's own dependencies in its folder
  // first.
  Platform::HMODULE module = Platform::LoadLibraryExW(path.c_str(), nullptr, Platform::LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module == nullptr) {
    // Read at once, before another call can change the thread's last error. FailureHook throws for
    // this notification, so nothing is returned from here.
    info->dwLastError = Platform::GetLastError();
    return FailureHook(Platform::dliFailLoadLib, info);
  }
  // Delay loads can happen on several threads; each successful load is recorded once, to be
  // matched by one FreeLibrary.
  std::lock_guard<std::mutex> lock(self->loadedLock_);
  self->loaded_.push_back(module);
  return module;
}

Platform::FARPROC TemporaryDllStorage::FailureHook(unsigned notify, Platform::DelayLoadInfo* info) {
  const std::wstring library = Common::Utf8ToWString(info->szDll);
  if (notify == Platform::dliFailLoadLib) {
    throw LoadError(COMMON_ERROR_LOCATION, kLibraryLoadFailed, Common::Msg::DelayLoadLibraryFailed, library, {},
                    info->dwLastError);
  }
  // Null leaves other notifications to the helper's default handling.
  if (notify != Platform::dliFailGetProc) return nullptr;
  // The name and the ordinal share a union, so this flag decides which of them may be read.
  if (info->dlp.fImportByName) {
    throw LoadError(COMMON_ERROR_LOCATION, kProcedureByNameFailed, Common::Msg::DelayLoadProcedureByNameFailed,
                    Common::Utf8ToWString(info->dlp.szProcName), library, info->dwLastError);
  }
  throw LoadError(COMMON_ERROR_LOCATION, kProcedureByOrdinalFailed, Common::Msg::DelayLoadProcedureByOrdinalFailed,
                  std::to_wstring(info->dlp.dwOrdinal), library, info->dwLastError);
}

}  // namespace EnterpriseInstaller
