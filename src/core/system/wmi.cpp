/*
 * Connects to a WMI namespace, runs queries and reads text properties from the objects found.
 * InitializeWMIServiceProvider produces a services pointer; WMIClass queries through such a
 * pointer and wraps the enumerator in a WmiIterator, which hands out one object per call of Next.
 * Connecting and GetProperty return their errors, while the queries and Next throw them. Errors
 * from a failed COM call carry its HRESULT.
 */
#include "core/system/wmi.h"

#include "core/i18n/catalog.h"
#include "core/error/error_kind.h"
#include "core/message_keys.h"
#include "core/error/trace.h"

namespace Windows {
namespace {

namespace Hr = Platform::Hr;
namespace Msg = Common::Msg;
using Common::ErrorLocation;

constexpr Common::ErrorKind kQueryKind{true, "WW", "Query,$module"};

Common::Error WithHResult(Common::Error error, Platform::HRESULT hr) {
  error.AddHResult(hr);
  return error;
}

Common::Error TextError(ErrorLocation location, std::uint32_t code, Common::MessageKey text,
                        Platform::HRESULT hr) {
  return WithHResult(Common::Error(location, code, Common::GetLocalizedString(text)), hr);
}

Common::Error QueryError(ErrorLocation location, std::uint32_t code, Common::MessageKey text,
                         const std::wstring& query, Platform::HRESULT hr) {
  return WithHResult(kQueryKind.Make(location, code, {Common::GetLocalizedString(text), query}), hr);
}

// The catalog text with its "%ls" replaced by the property name, cut to
// 1023 characters as the fixed buffer does.
std::wstring PropertyText(Common::MessageKey key, const std::wstring& name) {
  std::wstring text = Common::GetLocalizedString(key);
  std::size_t at = text.find(L"%ls");
  // The 3 is the length of "%ls". The name is inserted as plain text, so a percent sign in it has
  // no effect.
  if (at != std::wstring::npos) text.replace(at, 3, name);
  if (text.size() > 1023) text.resize(1023);
  return text;
}

// The top bit marks failure: 0x80004005 is a failure, while 1 is a success code.
bool Failed(Platform::HRESULT hr) { return (hr & 0x80000000u) != 0; }

}  // namespace

Common::Error InitializeWMIServiceProvider(const std::wstring& host, const std::wstring& user,
                                           const std::wstring& password,
                                           const std::wstring& wmiNamespace,
                                           WbemServicesRef& services, std::uint32_t,
                                           std::uint32_t) {
  Platform::HRESULT hr = Platform::CoInitializeSecurity();
  // COM is not yet initialised on this thread, so it is started and the security call repeated. If
  // starting it fails, hr keeps the first error and is reported below.
  if (hr == Hr::CO_E_NOTINITIALIZED &&
      !Failed(Platform::CoInitializeEx(nullptr, Platform::COINIT_APARTMENTTHREADED))) {
    hr = Platform::CoInitializeSecurity();
  }
  // RPC_E_TOO_LATE means that the process already has its COM security settings, which cannot be
  // set twice; the connection goes on with those.
  if (Failed(hr) && hr != Hr::RPC_E_TOO_LATE) {
    return TextError(COMMON_ERROR_LOCATION, kWmiSecurityFailed, Msg::ComSecurityInitFailed, hr);
  }
  std::wstring path;
  // Host "srv" and namespace "root\cimv2" give "\\srv\root\cimv2"; without a host the namespace
  // alone means the local machine.
  if (!host.empty()) path = L"\\\\" + host + L"\\";
  path += wmiNamespace;
  WbemServicesRef connected;
  hr = Platform::WbemConnectServer(path.c_str(), user.empty() ? nullptr : user.c_str(),
                                   password.empty() ? nullptr : password.c_str(), connected);
  // WMI refuses explicit credentials for a local connection, so the second try uses the identity
  // of the process.
  if (hr == Hr::WBEM_E_LOCAL_CREDENTIALS) {
    hr = Platform::WbemConnectServer(path.c_str(), nullptr, nullptr, connected);
  }
  if (Failed(hr)) {
    return TextError(COMMON_ERROR_LOCATION, kWmiConnectFailed, Msg::WmiConnectServerFailed, hr);
  }
  // Security is set per proxy in COM, so the new connection needs its own call, and so does each
  // enumerator later on.
  hr = Platform::CoSetProxyBlanket(connected.get());
  if (Failed(hr)) {
    return TextError(COMMON_ERROR_LOCATION, kWmiSecurityFailed, Msg::WmiProxyBlanketFailed, hr);
  }
  // Assigned only after every step has succeeded, so on an error the caller's pointer is
  // unchanged.
  services = std::move(connected);
  return {};
}

// Takes the location from the caller, so the error points to the query method and not to this
// helper.
void WMIClass::SecureEnumerator(const std::shared_ptr<Platform::WbemEnumerator>& enumerator,
                                std::uint32_t code, const ErrorLocation& location) const {
  Platform::HRESULT hr = Platform::CoSetProxyBlanket(enumerator.get());
  if (Failed(hr)) throw TextError(location, code, Msg::WmiInvalidCredentials, hr);
}

std::unique_ptr<WmiIterator> WMIClass::GetInstances() {
  // This call enumerates the class directly; the query text serves only the error messages here
  // and in the iterator.
  std::wstring query = L"SELECT * FROM " + className_;
  std::shared_ptr<Platform::WbemEnumerator> enumerator;
  Platform::HRESULT hr =
      services_ ? services_->CreateInstanceEnum(className_.c_str(), 0x20, enumerator) : Hr::E_POINTER;
  if (Failed(hr)) {
    throw QueryError(COMMON_ERROR_LOCATION, kWmiInstancesFailed, Msg::WmiExecQueryFailed, query, hr);
  }
  SecureEnumerator(enumerator, kWmiInstancesFailed, COMMON_ERROR_LOCATION);
  return std::make_unique<WmiIterator>(std::move(enumerator), std::move(query));
}

std::unique_ptr<WmiIterator> WMIClass::Select(const std::wstring& condition) {
  std::wstring query = L"SELECT * FROM " + className_;
  // The condition is inserted as it stands, so the caller must supply valid WQL with its values
  // already quoted and escaped. An empty one selects all instances.
  if (!condition.empty()) query += L" WHERE " + condition;
  std::shared_ptr<Platform::WbemEnumerator> enumerator;
  Platform::HRESULT hr = services_ ? services_->ExecQuery(L"WQL", query.c_str(), 0x120, enumerator)
                                   : Hr::E_POINTER;
  if (Failed(hr)) {
    throw QueryError(COMMON_ERROR_LOCATION, kWmiSelectFailed, Msg::WmiExecQueryFailed, query, hr);
  }
  SecureEnumerator(enumerator, kWmiSelectFailed, COMMON_ERROR_LOCATION);
  return std::make_unique<WmiIterator>(std::move(enumerator), std::move(query));
}

bool WmiIterator::Next(std::shared_ptr<Platform::WbemObject>& object) {
  // Cleared first, so that the caller never keeps the previous object at the end or after an
  // error.
  object.reset();
  if (!enumerator_) return false;
  Platform::HRESULT hr = enumerator_->Next(Platform::WBEM_INFINITE, object);
  if (Failed(hr)) {
    Common::Error first = TextError(COMMON_ERROR_LOCATION, hr != 0 ? hr : Hr::E_FAIL,
                                    Msg::WmiEnumerationFailed, hr);
    // The error whose code is the HRESULT itself goes only to the trace; callers get the one
    // below, with a fixed code and the query text.
    Common::TraceError(Common::TRACE_LEVEL_DEBUG, first);
    throw QueryError(COMMON_ERROR_LOCATION, kWmiEnumerationFailed, Msg::WmiEnumerationFailed,
                     query_, hr);
  }
  // The end of the enumeration is a success code without an object, so the pointer decides and not
  // hr.
  return object != nullptr;
}

// Tells three outcomes apart: an error leaves value untouched, an empty or null property resets
// it, and a text property fills it. Other types are not converted.
Common::Error WmiInstance::GetProperty(const std::wstring& name,
                                       std::optional<std::wstring>& value) const {
  Platform::WbemValue variant;
  Platform::HRESULT hr = object_ ? object_->Get(name.c_str(), variant) : Hr::E_POINTER;
  if (Failed(hr)) {
    std::wstring text = PropertyText(Msg::WmiPropertyGetFailed, name);
    return WithHResult(Common::Error(COMMON_ERROR_LOCATION, kWmiPropertyFailed, text.c_str()), hr);
  }
  switch (variant.type) {
    case Platform::WbemValue::Empty:
    case Platform::WbemValue::Null:
      value.reset();
      return {};
    case Platform::WbemValue::Text:
      // Cuts at the first null character; when there is none, find gives npos and the whole text
      // is kept.
      value = variant.text.substr(0, variant.text.find(L'\0'));
      return {};
    default: {
      std::wstring text = PropertyText(Msg::WmiPropertyTypeMismatch, name);
      // No HRESULT is attached, because the read itself succeeded and only the type is unsuitable.
      return Common::Error(COMMON_ERROR_LOCATION, kWmiPropertyFailed, text.c_str());
    }
  }
}

}  // namespace Windows
