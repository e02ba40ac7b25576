#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/error/error.h"
#include "platform/registry/registry.h"

// The registry as the SQL Server detection reads it: a raw interface that
// answers errors, a facade that raises them, and values held as text.
namespace MSSQLServerDetection {

inline constexpr std::uint32_t kBadCollaborator = 0x570135;
inline constexpr std::uint32_t kRegistryAccessFailed = 0x570103;

enum RegistryValueKind : int { Dword = 0, MultiString = 1, String = 2 };

// Every call opens the key anew; a missing key or value answers false.
class RegistryApi {
 public:
  virtual ~RegistryApi() = default;
  virtual Common::Error ReadMultiString(Platform::HKEY root, const std::wstring& path, const std::wstring& name,
                                        int view, std::vector<std::wstring>& value) = 0;
  virtual Common::Error ReadString(Platform::HKEY root, const std::wstring& path, const std::wstring& name, int view,
                                   std::wstring& value) = 0;
  virtual Common::Error ReadDword(Platform::HKEY root, const std::wstring& path, const std::wstring& name, int view,
                                  std::uint32_t& value) = 0;
  virtual Common::Error KeyExists(Platform::HKEY root, const std::wstring& path, int view, bool& exists) = 0;
  virtual Common::Error ValueExists(Platform::HKEY root, const std::wstring& path, const std::wstring& name, int view,
                                    bool& exists) = 0;
};
std::shared_ptr<RegistryApi> CreateRegistryApi();

class RegistryValue {
 public:
  virtual ~RegistryValue() = default;
  virtual std::wstring ToString() const = 0;
};
using RegistryValuePtr = std::shared_ptr<RegistryValue>;

template <class T>
class Pattern {
 public:
  virtual ~Pattern() = default;
  virtual bool IsMatched(T element) = 0;
};

template <class T>
class Collection {
 public:
  virtual ~Collection() = default;
  // The first element the pattern matches, else an empty one.
  virtual T Find(Pattern<T>& pattern) = 0;
};

class RegistryValuesFactory {
 public:
  virtual ~RegistryValuesFactory() = default;
  // A number becomes its decimal text; a list one value per string, in order.
  virtual std::unique_ptr<Collection<RegistryValuePtr>> Create(std::uint32_t number) const = 0;
  virtual std::unique_ptr<Collection<RegistryValuePtr>> Create(const std::wstring& text) const = 0;
  virtual std::unique_ptr<Collection<RegistryValuePtr>> Create(const std::vector<std::wstring>& texts) const = 0;
};
std::shared_ptr<RegistryValuesFactory> CreateRegistryValuesFactory();

// One view of one root; raises 0x570103 with the api's failure as the cause.
class Registry {
 public:
  virtual ~Registry() = default;
  virtual std::unique_ptr<Collection<RegistryValuePtr>> GetValue(const std::wstring& path, const std::wstring& name,
                                                                 RegistryValueKind kind) = 0;
  virtual bool DoesKeyExist(const std::wstring& path) = 0;
  virtual bool DoesValueExist(const std::wstring& path, const std::wstring& name) = 0;
};
// Raises 0x570135 without an api or a factory.
std::shared_ptr<Registry> CreateRegistry(std::shared_ptr<RegistryApi> api, Platform::HKEY root, int view,
                                         std::shared_ptr<RegistryValuesFactory> factory);

[[noreturn]] void ThrowBadCollaborator(Common::ErrorLocation location);

}  // namespace MSSQLServerDetection
