#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "core/error/error.h"

// The product settings library: settings addressed by "/"-separated paths,
// answered by an ordered list of accessors; here the only one reads and
// writes values below HKEY_LOCAL_MACHINE. Callers initialise it right
// before a read and deinitialise it right after.
namespace Settings {

inline constexpr std::uint32_t kWrongTagPath = 0x0278000E;

class ConstAccessor {
 public:
  ConstAccessor() = default;
  ConstAccessor(const ConstAccessor&) = delete;
  ConstAccessor& operator=(const ConstAccessor&) = delete;
  virtual ~ConstAccessor() = default;
  virtual void OnChanged() {}
  virtual Common::Error Get(const std::string& path, std::wstring& value) = 0;
  // The class name without namespaces, for the log.
  virtual const char* Name() const = 0;
};

class Accessor : public ConstAccessor {
 public:
  virtual Common::Error Set(const std::string& path, const std::wstring& value) = 0;
};

class RegistryAccessor : public Accessor {
 public:
  Common::Error Get(const std::string& path, std::wstring& value) override;
  Common::Error Set(const std::string& path, const std::wstring& value) override;
  const char* Name() const override { return "RegistryAccessor"; }
};

class ScopedInitializer {
 public:
  // 0 on success; the error is kept.
  std::uint32_t Initialize();
  const Common::Error& Result() const { return result_; }

 private:
  Common::Error result_;
};

// Initialises the library; throws the failure.
void EnsureInitialized();
// Ends the initialised state for every user (not counted).
void Deinitialize();

// Asks the accessors in order; 0 on success, else the error kept in holder.
std::uint32_t GetValue(const std::string& path, std::wstring& value, Common::Error& holder);
// True on success (value replaced); false leaves value unchanged.
bool TryGetValue(const std::string& path, std::wstring& value);

namespace Detail {
// Key path (segments but the last, joined with "\") and value name; an
// empty one of them is kWrongTagPath.
Common::Error ParseRegistryFormat(const std::string& path, std::wstring& keyPath, std::wstring& valueName);
}  // namespace Detail

}  // namespace Settings
