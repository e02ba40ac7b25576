/*
 * Tells whether the machine is a domain controller and lists the controllers of a domain. Both
 * AdsiApi implementations answer the role query through QueryRole; GetDomainInfo turns a failed
 * query into an exception, and IsDomainController reads the machine role from the record.
 * WinAdsiApi also loads the locator library and resolves its functions at run time, while
 * RoleOnlyApi needs no library of its own. The api methods report failure as a status, whereas
 * loading and GetDomainInfo throw.
 */
#include "discovery/ad/domain_controller.h"

#include "core/error/error.h"
#include "core/strings/text_conversion.h"
#include "platform/loader/dynamic_library.h"
#include "platform/system/last_error.h"
#include "platform/files/path_system.h"

namespace DedIzeriz::AD {
namespace {

constexpr std::uint32_t kRoleLevelBasic = 1;
constexpr std::uint32_t kNotifyAfterSiteRecords = 2;
constexpr std::uint32_t kEndOfSiteRecords = 1101;

using DsGetDcOpen = std::uint32_t (*)(const wchar_t* domain, std::uint32_t options, const wchar_t* site,
                                      const void* guid, const wchar_t* forest, std::uint32_t flags, void** context);
using DsGetDcNext = std::uint32_t (*)(void* context, std::uint32_t* count, void** addresses,
                                      const wchar_t** dnsHostName);
using DsGetDcClose = void (*)(void* context);

// The library by its name in the system folder; bare names are never searched for.
Platform::HMODULE LoadWinLibrary(const char* name) {
  wchar_t folder[260];
  const std::uint32_t length = Platform::GetSystemDirectoryW(folder, 260);
  const std::wstring path = std::wstring(folder, length < 260 ? length : 0) + L"\\" + Common::Utf8ToWString(name);
  const Platform::HMODULE library = Platform::LoadLibraryExW(path.c_str(), nullptr, 0);
  if (library == nullptr) {
    // Read before the message is built, since the string work may make system calls that overwrite
    // the last error.
    const std::uint32_t system = Platform::GetLastError();
    const std::wstring text = L"Failed to load library '" + Common::Utf8ToWString(name) + L"'.";
    throw Common::Error(COMMON_ERROR_LOCATION, kLibraryLoadFailed, text.c_str()).AddWindowsError(system);
  }
  return library;
}

// The cast is unchecked: Function must match the real signature and calling convention of the
// named entry point, or the later call is undefined. A missing entry point throws, so the result
// is never null.
template <class Function>
Function GetFunction(Platform::HMODULE library, const char* name) {
  Platform::FARPROC procedure = Platform::GetProcAddress(library, name);
  if (procedure == nullptr) {
    const std::uint32_t system = Platform::GetLastError();
    const std::wstring text = L"Failed to load function '" + Common::Utf8ToWString(name) + L"'.";
    throw Common::Error(COMMON_ERROR_LOCATION, kFunctionLoadFailed, text.c_str()).AddWindowsError(system);
  }
  return reinterpret_cast<Function>(procedure);
}

// Clears info first and fills it only on status 0, so a caller never sees a record left from an
// earlier query. A level other than kRoleLevelBasic is refused with a status, without asking the
// system.
std::uint32_t QueryRole(const wchar_t* server, std::uint32_t level,
                        std::shared_ptr<Platform::DsRolePrimaryDomainInfoBasic>& info) {
  info.reset();
  if (level != kRoleLevelBasic) return Platform::Win32::ERROR_INVALID_PARAMETER;
  auto record = std::make_shared<Platform::DsRolePrimaryDomainInfoBasic>();
  const std::uint32_t status = Platform::DsRoleGetPrimaryDomainInformation(server, *record);
  if (status == 0) info = std::move(record);
  return status;
}

class WinAdsiApi : public AdsiApi {
 public:
  WinAdsiApi() : library_(LoadWinLibrary("NETAPI32.dll")) {
    // The destructor does not run for an object whose constructor throws, so the library has to be
    // released here when an entry point is missing.
    try {
      open_ = GetFunction<DsGetDcOpen>(library_, "DsGetDcOpenW");
      next_ = GetFunction<DsGetDcNext>(library_, "DsGetDcNextW");
      close_ = GetFunction<DsGetDcClose>(library_, "DsGetDcCloseW");
    } catch (...) {
      Platform::FreeLibrary(library_);
      throw;
    }
  }
  ~WinAdsiApi() override { Platform::FreeLibrary(library_); }
  // A copy would release the same library handle a second time.
  WinAdsiApi(const WinAdsiApi&) = delete;
  WinAdsiApi& operator=(const WinAdsiApi&) = delete;

  std::uint32_t GetPrimaryDomainInformation(const wchar_t* server, std::uint32_t level,
                                            std::shared_ptr<Platform::DsRolePrimaryDomainInfoBasic>& info) override {
    return QueryRole(server, level, info);
  }

  // Appends to controllers without clearing it, and names found before a failure stay in it. Once
  // the enumeration has opened, the result is never 0, because the loop runs until next_ returns
  // something other than 0 or kEndOfSiteRecords. Callers therefore have to recognise the normal
  // end by its code, not by success.
  std::uint32_t GetDomainControllers(const std::wstring& domain, std::vector<std::wstring>& controllers) override {
    void* context = nullptr;
    std::uint32_t status =
        open_(domain.c_str(), kNotifyAfterSiteRecords, nullptr, nullptr, nullptr, 0, &context);
    if (status != 0) return status;
    while (status == 0 || status == kEndOfSiteRecords) {
      const wchar_t* name = nullptr;
      status = next_(context, nullptr, nullptr, &name);
      // kEndOfSiteRecords brings no name but does not end the loop. Statuses 0, 0, 1101, 0 and
      // then another code add up to three names and return that last code.
      if (status == 0 && name != nullptr) controllers.emplace_back(name);
    }
    close_(context);
    return status;
  }

 private:
  Platform::HMODULE library_;
  DsGetDcOpen open_ = nullptr;
  DsGetDcNext next_ = nullptr;
  DsGetDcClose close_ = nullptr;
};

// The role query alone, without the locator library.
class RoleOnlyApi : public AdsiApi {
 public:
  std::uint32_t GetPrimaryDomainInformation(const wchar_t* server, std::uint32_t level,
                                            std::shared_ptr<Platform::DsRolePrimaryDomainInfoBasic>& info) override {
    return QueryRole(server, level, info);
  }
  std::uint32_t GetDomainControllers(const std::wstring&, std::vector<std::wstring>&) override {
    return Platform::Win32::ERROR_NOT_SUPPORTED;
  }
};

// Never returns null, which lets IsDomainController use the record unchecked. A status of 0
// without a record is a failure too; as it has no code of its own, ERROR_INVALID_FUNCTION is
// attached.
std::shared_ptr<Platform::DsRolePrimaryDomainInfoBasic> GetDomainInfo(AdsiApi& api) {
  std::shared_ptr<Platform::DsRolePrimaryDomainInfoBasic> info;
  const std::uint32_t status = api.GetPrimaryDomainInformation(nullptr, kRoleLevelBasic, info);
  if (status != 0 || !info) {
    throw Common::Error(COMMON_ERROR_LOCATION, kAdsiFailed,
                        L"An error has occurred while running the Active Directory Service Interfaces API.")
        .AddWindowsError(status != 0 ? status : Platform::Win32::ERROR_INVALID_FUNCTION);
  }
  return info;
}

}  // namespace

std::unique_ptr<AdsiApi> CreateWinAdsiApi() { return std::make_unique<WinAdsiApi>(); }

bool IsDomainController(AdsiApi& api) {
  const auto info = GetDomainInfo(api);
  return info->machineRole == Platform::DsRoleMachineRole::BackupDomainController ||
         info->machineRole == Platform::DsRoleMachineRole::PrimaryDomainController;
}

// Uses RoleOnlyApi, so this overload cannot fail with the library or function loading errors.
bool IsDomainController() {
  RoleOnlyApi api;
  return IsDomainController(api);
}

}  // namespace DedIzeriz::AD
