#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/error/error.h"
#include "platform/services/wmi.h"

// WMI access: connect to a namespace, list a class's instances or those that
// satisfy a condition, step through them and read properties as text.
// Errors of module 0x0014 carry the WQL text in the parameter "Query" where
// it concerns one.
namespace Windows {

inline constexpr std::uint32_t kWmiSecurityFailed = 0x1403E9;       // also CoSetProxyBlanket
inline constexpr std::uint32_t kWmiLocatorFailed = 0x1403EA;
inline constexpr std::uint32_t kWmiConnectFailed = 0x1403EC;
inline constexpr std::uint32_t kWmiEnumerationFailed = 0x1403EE;
inline constexpr std::uint32_t kWmiInstancesFailed = 0x1403F0;
inline constexpr std::uint32_t kWmiPropertyFailed = 0x1403F3;
inline constexpr std::uint32_t kWmiSelectFailed = 0x1403F4;

inline constexpr std::uint32_t kRpcAuthnLevelCall = 3;
inline constexpr std::uint32_t kRpcImpLevelImpersonate = 3;

using WbemServicesRef = std::shared_ptr<Platform::WbemServices>;

// Sets the process's COM security (initialising COM on a thread without it),
// connects to the namespace on host (empty: this computer; a user given for
// this computer is dropped) and hands the connection over on success.
Common::Error InitializeWMIServiceProvider(const std::wstring& host, const std::wstring& user,
                                           const std::wstring& password,
                                           const std::wstring& wmiNamespace,
                                           WbemServicesRef& services,
                                           std::uint32_t authenticationLevel = kRpcAuthnLevelCall,
                                           std::uint32_t impersonationLevel = kRpcImpLevelImpersonate);

// The results of one query; owned by whoever received it.
class WmiIterator {
 public:
  WmiIterator(std::shared_ptr<Platform::WbemEnumerator> enumerator, std::wstring query)
      : enumerator_(std::move(enumerator)), query_(std::move(query)) {}
  // The next object; false at the end or without an enumerator. Throws
  // 0x1403EE with the query on failure.
  bool Next(std::shared_ptr<Platform::WbemObject>& object);
  const std::wstring& Query() const noexcept { return query_; }

 private:
  std::shared_ptr<Platform::WbemEnumerator> enumerator_;
  std::wstring query_;
};

class WmiInstance {
 public:
  explicit WmiInstance(std::shared_ptr<Platform::WbemObject> object) : object_(std::move(object)) {}
  // The property as text: none for an empty or null value; 0x1403F3 when it
  // cannot be read or is not text.
  Common::Error GetProperty(const std::wstring& name, std::optional<std::wstring>& value) const;

 private:
  std::shared_ptr<Platform::WbemObject> object_;
};

class WMIClass {
 public:
  WMIClass(WbemServicesRef services, std::wstring className)
      : services_(std::move(services)), className_(std::move(className)) {}

  // All instances ("SELECT * FROM class"). Throws 0x1403F0.
  std::unique_ptr<WmiIterator> GetInstances();
  // "SELECT * FROM class WHERE condition", or all without a condition.
  // Build conditions with WqlEquals and friends, never from raw data. Throws 0x1403F4.
  std::unique_ptr<WmiIterator> Select(const std::wstring& condition);

 private:
  void SecureEnumerator(const std::shared_ptr<Platform::WbemEnumerator>& enumerator,
                        std::uint32_t code, const Common::ErrorLocation& location) const;

  WbemServicesRef services_;
  std::wstring className_;
};

}  // namespace Windows
