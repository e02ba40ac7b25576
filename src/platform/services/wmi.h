#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// COM apartments of threads and the WMI namespace root\cimv2 of the emulated
// machine. Classes and their properties are fixed; instances live in the
// machine database (Win32_Service shows the service manager's services).
// Queries are the WQL subset
//   SELECT *|prop[, prop...] FROM class [WHERE cond]
// where cond combines prop = literal, prop <> literal (also !=) with AND, OR
// and parentheses; literals are quoted texts ('...' or "...", "\" escapes the
// next character), integers, TRUE and FALSE. Anything else is refused with
// WBEM_E_INVALID_QUERY, never guessed at.
namespace Platform {

using HRESULT = std::uint32_t;

namespace Hr {
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT WBEM_S_FALSE = 1;
inline constexpr HRESULT E_FAIL = 0x80004005;
inline constexpr HRESULT E_POINTER = 0x80004003;
inline constexpr HRESULT E_INVALIDARG = 0x80070057;
inline constexpr HRESULT RPC_E_CHANGED_MODE = 0x80010106;
inline constexpr HRESULT RPC_E_TOO_LATE = 0x80010119;
inline constexpr HRESULT CO_E_NOTINITIALIZED = 0x800401F0;
inline constexpr HRESULT WBEM_E_NOT_FOUND = 0x80041002;
inline constexpr HRESULT WBEM_E_INVALID_NAMESPACE = 0x8004100E;
inline constexpr HRESULT WBEM_E_INVALID_CLASS = 0x80041010;
inline constexpr HRESULT WBEM_E_INVALID_QUERY = 0x80041017;
inline constexpr HRESULT WBEM_E_INVALID_QUERY_TYPE = 0x80041018;
inline constexpr HRESULT WBEM_E_LOCAL_CREDENTIALS = 0x80041064;
}  // namespace Hr

inline constexpr std::uint32_t COINIT_MULTITHREADED = 0;
inline constexpr std::uint32_t COINIT_APARTMENTTHREADED = 2;
inline constexpr std::int32_t WBEM_INFINITE = -1;

// Per-thread COM: the first CoInitializeEx of a thread answers S_OK, each
// further one of the same model S_FALSE (and must be balanced too), one of
// the other model RPC_E_CHANGED_MODE (not counted).
HRESULT CoInitializeEx(void* reserved, std::uint32_t coinit);
void CoUninitialize();
// Process-wide security: S_OK the first time, RPC_E_TOO_LATE after;
// CO_E_NOTINITIALIZED on a thread without COM.
HRESULT CoInitializeSecurity();
// Lets the next CoInitializeSecurity succeed again (each test is a fresh process).
void ResetComSecurityForTesting();
// Whether the calling thread has COM initialised.
bool IsComInitialized();

// A property value: VT_EMPTY, VT_NULL, VT_I4 (also 64-bit numbers), VT_BSTR, VT_BOOL.
struct WbemValue {
  enum Type : std::uint16_t { Empty = 0, Null = 1, Integer = 3, Text = 8, Boolean = 11 };
  Type type = Empty;
  std::wstring text;
  std::int64_t number = 0;

  static WbemValue OfText(std::wstring value) { return {Text, std::move(value), 0}; }
  static WbemValue OfNumber(std::int64_t value) { return {Integer, L"", value}; }
  static WbemValue OfBool(bool value) { return {Boolean, L"", value ? 1 : 0}; }
  static WbemValue OfNull() { return {Null, L"", 0}; }
};

using WbemProperties = std::vector<std::pair<std::wstring, WbemValue>>;

// One instance as a query returned it (IWbemClassObject).
class WbemObject {
 public:
  explicit WbemObject(WbemProperties properties) : properties_(std::move(properties)) {}
  // Names match without case; WBEM_E_NOT_FOUND for a property the query did not select.
  HRESULT Get(const wchar_t* name, WbemValue& value) const;

 private:
  WbemProperties properties_;
};

// Forward-only results (IEnumWbemClassObject).
class WbemEnumerator {
 public:
  explicit WbemEnumerator(std::vector<WbemProperties> rows) : rows_(std::move(rows)) {}
  // S_OK with the next object, WBEM_S_FALSE (object null) at the end.
  HRESULT Next(std::int32_t timeout, std::shared_ptr<WbemObject>& object);

 private:
  std::vector<WbemProperties> rows_;
  std::size_t next_ = 0;
};

// A connected namespace (IWbemServices).
class WbemServices {
 public:
  // language must be "WQL".
  HRESULT ExecQuery(const wchar_t* language, const wchar_t* query, std::uint32_t flags,
                    std::shared_ptr<WbemEnumerator>& results);
  HRESULT CreateInstanceEnum(const wchar_t* className, std::uint32_t flags,
                             std::shared_ptr<WbemEnumerator>& results);
};

// Connects to path ("root\cimv2", "\\.\root\cimv2", "\\<this computer>\root\cimv2"):
// CO_E_NOTINITIALIZED on a thread without COM, WBEM_E_LOCAL_CREDENTIALS
// when a user is given for the local computer, WBEM_E_INVALID_NAMESPACE for
// another namespace or computer.
HRESULT WbemConnectServer(const wchar_t* path, const wchar_t* user, const wchar_t* password,
                          std::shared_ptr<WbemServices>& services);

// Proxy security on a connection or enumerator: nothing to enforce locally,
// but a missing proxy is E_INVALIDARG.
HRESULT CoSetProxyBlanket(const void* proxy);

// --- Scripting, for tests and the machine tool ---
// Adds an instance of a known class; unknown classes or properties fail.
bool AddWmiInstance(const std::wstring& className, const WbemProperties& properties);

}  // namespace Platform
