/*
 * Checks one value under HKEY_LOCAL_MACHINE against an expected value and reports the outcome as a
 * returned Common::Error. Validation has two steps: ReadRegValue opens the key in a given view and
 * fetches the value, then CompareValue applies the accept function. The derived validator reuses
 * both steps to try two views in turn. The factory functions at the end choose the value type,
 * string or DWORD, and the class.
 */
#include "discovery/diagnostics/registry_value_validator.h"

#include "core/registry/registry_errors.h"
#include "core/registry/registry_functions.h"
#include "core/registry/win_reg_key.h"
#include "discovery/common/error_makers.h"

namespace DedIzeriz::Diagnostics {
namespace {

// View numbers passed on to OpenRegKey.
constexpr int kView64 = 2;
constexpr int kView32 = 3;

// T selects the kind of registry value through the overload of RegistryReadValue; the factories
// below use std::wstring and std::uint32_t.
template <class T>
class RegistryValueValidator : public Validator {
 public:
  RegistryValueValidator(std::wstring key, std::wstring name, T expected, std::function<bool(const T&, const T&)> accept,
                         int view)
      : key_(std::move(key)), name_(std::move(name)), expected_(std::move(expected)), accept_(std::move(accept)),
        view_(view) {}

  Common::Error Validate() override {
    T actual{};
    if (Common::Error e = ReadRegValue(view_, actual); e.IsSet()) return e;
    return CompareValue(actual);
  }

 protected:
  // The key is closed again before this returns.
  Common::Error ReadRegValue(int view, T& actual) const {
    std::unique_ptr<Common::WinRegKey> handle;
    if (Common::Error e = Common::OpenRegKey(handle, Platform::HKEY_LOCAL_MACHINE, key_.c_str(), true, view);
        e.IsSet()) {
      // A missing key has an error code of its own. A value missing from an existing key does not:
      // it is reported as unreadable, with the read error as its cause.
      if (e.GetCode() == Common::kRegistrySubkeyNotFound)
        return MakeFormattedReturnCodeError(COMMON_ERROR_LOCATION, kRegistryKeyMissing,
                                            L"The registry key '{0}' does not exist.", key_);
      return Unreadable(e);
    }
    if (Common::Error e = Common::RegistryReadValue(*handle, name_, actual); e.IsSet()) return Unreadable(e);
    return Common::Error();
  }

  Common::Error CompareValue(const T& actual) const {
    // The value found goes first and the expected one second; the order matters for an accept
    // function that is not symmetric, such as an "at least" test.
    if (accept_(actual, expected_)) return Common::Error();
    return MakeFormattedReturnCodeError(COMMON_ERROR_LOCATION, kRegistryValueMismatch,
                                        L"The registry value '{0}/{1}' mismatch. Expected value: {2}.", key_, name_,
                                        expected_);
  }

 private:
  // Puts the key and value name on top and keeps the original failure as the cause, so its code
  // stays in the chain.
  Common::Error Unreadable(const Common::Error& cause) const {
    Common::Error error = MakeFormattedReturnCodeError(COMMON_ERROR_LOCATION, kRegistryValueUnreadable,
                                                       L"Failed to validate the registry value '{0}/{1}'.", key_, name_);
    error.SetCause(cause);
    return error;
  }

  std::wstring key_;
  std::wstring name_;
  T expected_;
  std::function<bool(const T&, const T&)> accept_;
  int view_;
};

// The 64-bit view answers when its value can be read, mismatch included; only
// a failed read falls back to the 32-bit view, whose failure is the answer.
template <class T>
class AnyPlatformRegistryValueValidator : public RegistryValueValidator<T> {
 public:
  AnyPlatformRegistryValueValidator(std::wstring key, std::wstring name, T expected,
                                    std::function<bool(const T&, const T&)> accept)
      : RegistryValueValidator<T>(std::move(key), std::move(name), std::move(expected), std::move(accept), 0) {}

  Common::Error Validate() override {
    T actual{};
    // The error of the first read is dropped. With 5 expected, a 4 in the 64-bit view is a
    // mismatch even if the 32-bit view holds 5; the 5 counts only when the 64-bit read fails. The
    // base depends on T, so its members need this-> to be found.
    if (this->ReadRegValue(kView64, actual).IsEmpty()) return this->CompareValue(actual);
    if (Common::Error e = this->ReadRegValue(kView32, actual); e.IsSet()) return e;
    return this->CompareValue(actual);
  }
};

bool Equal(const std::uint32_t& actual, const std::uint32_t& expected) { return actual == expected; }

}  // namespace

// The caller decides what a match is. accept must hold a function, since calling an empty
// std::function throws std::bad_function_call during Validate.
std::unique_ptr<Validator> CreateRegistryValueValidator(
    const std::wstring& key, const std::wstring& name, const std::wstring& expected,
    std::function<bool(const std::wstring&, const std::wstring&)> accept, int view) {
  return std::make_unique<RegistryValueValidator<std::wstring>>(key, name, expected, std::move(accept), view);
}

// DWORD values are always compared for equality, so there is no accept parameter.
std::unique_ptr<Validator> CreateRegistryValueValidator(const std::wstring& key, const std::wstring& name,
                                                        std::uint32_t expected, int view) {
  return std::make_unique<RegistryValueValidator<std::uint32_t>>(key, name, expected, Equal, view);
}

std::unique_ptr<Validator> CreateAnyPlatformRegistryValueValidator(
    const std::wstring& key, const std::wstring& name, const std::wstring& expected,
    std::function<bool(const std::wstring&, const std::wstring&)> accept) {
  // Key, name and expected value are copied into the validator, so the caller's strings need not
  // outlive this call.
  return std::make_unique<AnyPlatformRegistryValueValidator<std::wstring>>(key, name, expected, std::move(accept));
}

std::unique_ptr<Validator> CreateAnyPlatformRegistryValueValidator(const std::wstring& key, const std::wstring& name,
                                                                   std::uint32_t expected) {
  return std::make_unique<AnyPlatformRegistryValueValidator<std::uint32_t>>(key, name, expected, Equal);
}

}  // namespace DedIzeriz::Diagnostics
