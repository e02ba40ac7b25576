/*
 * Asks WMI for the installed hot-fixes and searches the results for one identifier. Setup runs in
 * a fixed order: COM, security, connection, proxy settings, then the query. A failure from the
 * security step to the query throws, while a failure during enumeration counts as not found.
 */
#include "core/system/hotfix.h"

#include <memory>

#include "core/i18n/catalog.h"
#include "core/system/com_holder.h"
#include "core/error/error.h"
#include "core/message_keys.h"
#include "core/system/wmi.h"
#include "platform/services/wmi.h"

namespace EnterpriseInstaller {
namespace {

namespace Hr = Platform::Hr;

void ThrowIfFailed(Platform::HRESULT hr, Common::ErrorLocation location) {
  // The top bit of an HRESULT marks failure, so success codes other than S_OK, such as S_FALSE,
  // pass as well.
  if ((hr & 0x80000000u) == 0) return;
  Common::Error error(location, kWmiRequestFailed,
                      Common::GetLocalizedString(Common::Msg::WmiRequestFailed));
  error.AddHResult(hr);
  throw error;
}

}  // namespace

bool IsKbInstalled(const std::wstring& hotfixId) {
  // Declared first so that it is destroyed last: the services, enumerator and objects below are
  // released before COM is uninitialised.
  COMLibraryHolder com;
  Platform::HRESULT hr = Platform::CoInitializeSecurity();
  // Process security can be set only once; RPC_E_TOO_LATE says it is already in place, so the work
  // can go on.
  if (hr != Hr::RPC_E_TOO_LATE) ThrowIfFailed(hr, COMMON_ERROR_LOCATION);
  std::shared_ptr<Platform::WbemServices> services;
  ThrowIfFailed(Platform::WbemConnectServer(L"ROOT\\CIMV2", nullptr, nullptr, services),
                COMMON_ERROR_LOCATION);
  ThrowIfFailed(Platform::CoSetProxyBlanket(services.get()), COMMON_ERROR_LOCATION);
  std::shared_ptr<Platform::WbemEnumerator> results;
  ThrowIfFailed(services->ExecQuery(L"WQL", L"Select Hotfixid from win32_quickfixengineering", 0x30,
                                    results),
                COMMON_ERROR_LOCATION);
  Windows::WmiIterator iterator(results, L"Select Hotfixid from win32_quickfixengineering");
  std::shared_ptr<Platform::WbemObject> object;
  for (;;) {
    try {
      if (!iterator.Next(object)) return false;
    } catch (const Common::Error&) {
      return false;  // a failing enumeration ends like its last result
    }
    // Fresh for each result, so an identifier from an earlier row cannot be matched again.
    std::optional<std::wstring> id;
    // An id that is not text names no hot-fix; the next result is read.
    if (Windows::WmiInstance(object).GetProperty(L"Hotfixid", id).IsSet()) continue;
    // The match is exact and case-sensitive, so the caller must pass the identifier as WMI spells
    // it; a result without a value is passed over.
    if (id && *id == hotfixId) return true;
  }
}

}  // namespace EnterpriseInstaller
