/*
 * Reads the HTTP layer's curl settings from the machine's registry. The two verification flags
 * share one read that falls back to 1. The CA path is probed first, so that a failed read can be
 * traced with its Windows error code before an empty text is returned. Nothing is kept between
 * calls: the key object is built anew for a read.
 */
#include "net/http/curl/curl_settings.h"

#include "core/i18n/catalog.h"
#include "core/error/error.h"
#include "core/strings/format.h"
#include "core/registry/registry_key.h"
#include "core/strings/text_conversion.h"
#include "core/error/trace.h"
#include "net/http/http_errors.h"
#include "platform/system/last_error.h"

namespace Http {
namespace {

constexpr int kNativeView = 1;

// Registry names are fixed: a translation never changes what is read.
constexpr wchar_t kCurlOptionsKey[] = L"SOFTWARE\\Quorbel\\Keepmere\\Settings\\CurlOptions";
constexpr wchar_t kCaLocationValue[] = L"CACertificatesLocation";
constexpr wchar_t kVerifyHostValue[] = L"VerifyHost";
constexpr wchar_t kVerifyPeerValue[] = L"VerifyPeer";

Windows::RegistryKey MachineKey() { return Windows::RegistryKey(Platform::HKEY_LOCAL_MACHINE, kNativeView); }

// The number is passed on as stored rather than reduced to 0 or 1, so a stored 2 comes back as 2.
int ReadFlag(const wchar_t* valueName) {
  return static_cast<int>(MachineKey().GetDWord(kCurlOptionsKey, valueName, 1));
}

}  // namespace

std::string GetCACertificatesLocation() {
  const Windows::RegistryKey key = MachineKey();
  const std::wstring path = kCurlOptionsKey;
  const std::wstring name = kCaLocationValue;
  Platform::LSTATUS status = 0;
  Windows::DWORD size = 0;
  bool notFound = false;
  std::uint32_t failure = 0;
  // The key and then the value are probed before the text is read, because an empty text alone
  // would not tell why the read failed. A missing key keeps its own status; the value's probe only
  // tells "not found" from other failures.
  if (!key.KeyExists(path, 0, true, &status)) {
    failure = static_cast<std::uint32_t>(status);
  } else if (!key.QueryValueInfo(path, name, size, nullptr, &notFound)) {
    failure = notFound ? Platform::Win32::ERROR_FILE_NOT_FOUND : Platform::Win32::ERROR_INVALID_FUNCTION;
  }
  // The failure is traced and not thrown, so LoadSystemDefaults goes on to the verification flags
  // and the proxy.
  if (failure != 0) {
    Common::Error error(COMMON_ERROR_LOCATION, kCaLocationReadError,
                        Common::GetLocalizedString(Common::Msg::HttpCaLocationReadFailed));
    error.AddWindowsError(failure);
    Common::TraceText(3, error);
    return std::string();
  }
  const std::wstring value = key.GetString(path, name, std::wstring());
  Common::TraceEvent(2, kHttpModuleNumber, kCaLocationEvent,
                     Common::Format(Common::GetLocalizedString(Common::Msg::HttpCaLocationTrace), value));
  return Core::ConvertToUtf8(value);
}

int ReadVerifyHostSetting() { return ReadFlag(kVerifyHostValue); }

int ReadVerifyPeerSetting() { return ReadFlag(kVerifyPeerValue); }

}  // namespace Http
