/*
 * Fills an HttpProxy record from the product's registry key, the user's Internet settings or the
 * environment, and saves it to the product key. Each reader lays what it finds over the fields
 * already in the record, so the order of calls on one object matters. Internet settings and
 * environment text goes through ParseProxyUrl, while the product key keeps each field as its own
 * value. Resolve combines the sources, and Complete decides whether a result is usable. Trace
 * lines name the host and port and leave out the login and password.
 */
#include "net/proxy/http_proxy.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "core/system/environment.h"
#include "core/registry/registry_key.h"
#include "core/strings/text_conversion.h"
#include "core/error/trace.h"
#include "platform/registry/registry.h"

namespace Network {
namespace {

constexpr wchar_t kProductKey[] = L"Software\\Quorbel\\Global\\HttpProxy";
constexpr wchar_t kInternetSettingsKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
constexpr int kNativeView = 1;
constexpr int kNoView = 0;

void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Trace(const char* format, ...) {
  // vsnprintf cuts a longer message at 4095 characters and still ends it with a null.
  char text[4096];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  Common::TraceEventA(1, 0, 0, text);
}

Windows::RegistryKey ProductRoot() { return Windows::RegistryKey(Platform::HKEY_LOCAL_MACHINE, kNativeView); }

// The text of a value, empty when it cannot be read.
std::string ReadText(const Windows::RegistryKey& key, const wchar_t* path, const wchar_t* name) {
  return Common::WideToUtf8String(key.GetString(path, name, std::wstring()));
}

// ParseProxyUrl stores an unusable port as 0, which fails here; a host given without a port passes
// in a fresh record, whose port starts at 80.
bool Complete(const HttpProxy& proxy) { return !proxy.host.empty() && proxy.port != 0; }

// The key holds a password: only the system and administrators may open it.
// The DACL replaces whatever the key had or inherited, so a key left by an
// older version is closed as well.
bool ProtectProductKey(const Windows::RegistryKey& key) {
  using namespace Platform::Win32;
  if (!key.CreateKey(kProductKey, 0, nullptr, nullptr)) return false;
  Platform::HKEY handle = nullptr;
  // Replacing the DACL needs a handle opened with WRITE_DAC; ViewBits carries over the view of
  // key, so the same key is opened as the one the values are written to.
  if (Windows::GetLayerNT()->RegOpenKeyExW(key.Root(), key.GetFullPath(kProductKey).c_str(), 0,
                                           WRITE_DAC | key.ViewBits(), &handle) != ERROR_SUCCESS) {
    return false;
  }
  Platform::SecurityDescriptor descriptor;
  descriptor.dacl = std::vector<Platform::Ace>{
      {ACCESS_ALLOWED_ACE_TYPE, CONTAINER_INHERIT_ACE, KEY_ALL_ACCESS,
       Platform::CreateWellKnownSid(Platform::WellKnownSid::LocalSystem)},
      {ACCESS_ALLOWED_ACE_TYPE, CONTAINER_INHERIT_ACE, KEY_ALL_ACCESS,
       Platform::CreateWellKnownSid(Platform::WellKnownSid::BuiltinAdministrators)}};
  const bool protectedKey = Platform::RegSetKeySecurity(handle, DACL_SECURITY_INFORMATION, descriptor) == ERROR_SUCCESS;
  Platform::RegCloseKey(handle);
  return protectedKey;
}

}  // namespace

// A value that is missing, empty or zero leaves its field as it was. In a fresh record, Enabled 1
// with only Host set therefore ends with port 80 and no login, which counts as complete.
bool HttpProxy::ReadProductSettings() {
  const Windows::RegistryKey key = ProductRoot();
  if (key.GetDWord(kProductKey, L"Enabled", 0) == 0) {
    Trace("HTTP proxy is disabled by Quorbel settings");
    return false;
  }
  Trace("HTTP proxy is enabled by Quorbel settings");
  if (std::string value = ReadText(key, kProductKey, L"Host"); !value.empty()) host = value;
  if (const Windows::DWORD value = key.GetDWord(kProductKey, L"Port", 0); value != 0) {
    port = static_cast<std::uint16_t>(value);
  }
  Trace("Quorbel provided HTTP proxy settings %s:%d", host.c_str(), port);
  if (std::string value = ReadText(key, kProductKey, L"Login"); !value.empty()) login = value;
  if (std::string value = ReadText(key, kProductKey, L"Password"); !value.empty()) password = value;
  return Complete(*this);
}

bool HttpProxy::ReadInternetSettings() {
  const Windows::RegistryKey key(Platform::HKEY_CURRENT_USER, kNoView);
  if (key.GetDWord(kInternetSettingsKey, L"ProxyEnable", 0) == 0) {
    Trace("HTTP proxy is disabled by Internet settings");
    return false;
  }
  Trace("HTTP proxy is enabled by Internet settings");
  const std::wstring server = key.GetString(kInternetSettingsKey, L"ProxyServer", std::wstring());
  if (!server.empty()) {
    ParseProxyUrl(server, host, port, login, password);
    Trace("Internet settings provided HTTP proxy %s:%d", host.c_str(), port);
  }
  // With an empty ProxyServer nothing was parsed, so this answers for whatever the record held
  // before the call.
  return Complete(*this);
}

bool HttpProxy::ReadEnvironment() {
  std::wstring value = Common::GetEnvVariable(L"https_proxy");
  // Only an empty https_proxy leads to http_proxy; one that is set but gives no usable proxy does
  // not.
  if (value.empty()) value = Common::GetEnvVariable(L"http_proxy");
  if (value.empty()) {
    Trace("HTTP proxy environment variable is not set");
    return false;
  }
  ParseProxyUrl(value, host, port, login, password);
  Trace("Environment variable provided HTTP proxy settings %s:%d", host.c_str(), port);
  return Complete(*this);
}

bool HttpProxy::ReadSystemSettings() { return ReadInternetSettings() || ReadEnvironment(); }

bool HttpProxy::Resolve() {
  if (!ReadInternetSettings() && !ReadEnvironment()) return ReadProductSettings();
  // Read into a fresh record, so a product proxy without a login does not pick up the system's
  // login, and an incomplete product proxy leaves the system result untouched.
  HttpProxy product;
  if (product.ReadProductSettings()) {
    const bool differs = product.host != host || product.port != port || product.login != login ||
                         product.password != password;
    host = product.host;
    port = product.port;
    login = product.login;
    password = product.password;
    if (differs) {
      Trace("System HTTP proxy settings have been overridden by Quorbel. Using %s:%d", host.c_str(), port);
    }
    return Complete(*this);
  }
  return true;
}

bool HttpProxy::SaveProductSettings() const {
  const Windows::RegistryKey key = ProductRoot();
  // Closed before the password goes in.
  bool saved = ProtectProductKey(key);
  // From here each write runs only if all before it succeeded; values written before a failure
  // stay in the key. An empty host is saved as a disabled proxy.
  saved = saved && key.SetDWord(kProductKey, L"Enabled", host.empty() ? 0 : 1);
  // Every value counts: a proxy saved in part is not reported as saved.
  saved = saved && key.SetString(kProductKey, L"Host", Common::Utf8ToWString(RemoveSpaces(host)), Platform::Win32::REG_SZ);
  saved = saved && key.SetDWord(kProductKey, L"Port", port);
  saved = saved && key.SetString(kProductKey, L"Login", Common::Utf8ToWString(login), Platform::Win32::REG_SZ);
  saved = saved && key.SetString(kProductKey, L"Password", Common::Utf8ToWString(password), Platform::Win32::REG_SZ);
  if (!saved) {
    Trace("Failed to save Quorbel HTTP proxy settings");
    return false;
  }
  Trace("Saved Quorbel HTTP proxy settings %s:%d", host.c_str(), port);
  return true;
}

bool DeleteProductProxySettings() {
  bool notFound = false;
  // A key that was not there counts as deleted, so a repeated call also succeeds.
  return ProductRoot().DeleteKey(kProductKey, &notFound) || notFound;
}

}  // namespace Network
