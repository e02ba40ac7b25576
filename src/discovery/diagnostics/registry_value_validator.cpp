#include "discovery/diagnostics/registry_value_validator.h"

#include "core/registry/registry_errors.h"
#include "core/registry/registry_functions.h"
#include "core/registry/win_reg_key.h"

namespace DedIzeriz::Diagnostics {
namespace {

template <class T>
class RegistryValueValidator : public Validator {
 public:
  RegistryValueValidator(std::wstring key, std::wstring name, T expected, std::function<bool(const T&, const T&)> accept,
                         int view)
      : key_(std::move(key)), name_(std::move(name)), expected_(std::move(expected)), accept_(std::move(accept)),
        view_(view) {}

  Common::Error Validate() override {
    std::unique_ptr<Common::WinRegKey> handle;
    if (Common::Error e = Common::OpenRegKey(handle, Platform::HKEY_LOCAL_MACHINE, key_.c_str(), true, view_);
        !e.IsEmpty()) {
      if (e.GetCode() == Common::kRegistrySubkeyNotFound) {
        const std::wstring text = L"The registry key '" + key_ + L"' does not exist.";
        return Common::MakeReturnCodeError(COMMON_ERROR_LOCATION, kRegistryKeyMissing, text.c_str());
      }
      return Unreadable(e);
    }
    T actual{};
    if (Common::Error e = Common::RegistryReadValue(*handle, name_, actual); !e.IsEmpty()) return Unreadable(e);
    if (accept_(actual, expected_)) return Common::Error();
    const std::wstring text =
        L"The registry value '" + key_ + L"/" + name_ + L"' mismatch. Expected value: " + ToText(expected_) + L".";
    return Common::MakeReturnCodeError(COMMON_ERROR_LOCATION, kRegistryValueMismatch, text.c_str());
  }

 private:
  static std::wstring ToText(const std::wstring& value) { return value; }
  static std::wstring ToText(std::uint32_t value) { return std::to_wstring(value); }

  Common::Error Unreadable(const Common::Error& cause) const {
    const std::wstring text = L"Failed to validate the registry value '" + key_ + L"/" + name_ + L"'.";
    Common::Error error = Common::MakeReturnCodeError(COMMON_ERROR_LOCATION, kRegistryValueUnreadable, text.c_str());
    error.SetCause(cause);
    return error;
  }

  std::wstring key_;
  std::wstring name_;
  T expected_;
  std::function<bool(const T&, const T&)> accept_;
  int view_;
};

constexpr int kView64 = 2;
constexpr int kView32 = 3;

// Passes when the first passes, else answers the second's result (the 32-bit view's failure).
class EitherViewValidator : public Validator {
 public:
  EitherViewValidator(std::unique_ptr<Validator> first, std::unique_ptr<Validator> second)
      : first_(std::move(first)), second_(std::move(second)) {}
  Common::Error Validate() override {
    if (Common::Error e = first_->Validate(); e.IsEmpty()) return e;
    return second_->Validate();
  }

 private:
  std::unique_ptr<Validator> first_;
  std::unique_ptr<Validator> second_;
};

std::unique_ptr<Validator> AnyView(std::unique_ptr<Validator> view64, std::unique_ptr<Validator> view32) {
  return std::make_unique<EitherViewValidator>(std::move(view64), std::move(view32));
}

}  // namespace

std::unique_ptr<Validator> CreateRegistryValueValidator(
    const std::wstring& key, const std::wstring& name, const std::wstring& expected,
    std::function<bool(const std::wstring&, const std::wstring&)> accept, int view) {
  return std::make_unique<RegistryValueValidator<std::wstring>>(key, name, expected, std::move(accept), view);
}

std::unique_ptr<Validator> CreateRegistryValueValidator(const std::wstring& key, const std::wstring& name,
                                                        std::uint32_t expected, int view) {
  return std::make_unique<RegistryValueValidator<std::uint32_t>>(
      key, name, expected, [](std::uint32_t a, std::uint32_t b) { return a == b; }, view);
}

std::unique_ptr<Validator> CreateAnyPlatformRegistryValueValidator(
    const std::wstring& key, const std::wstring& name, const std::wstring& expected,
    std::function<bool(const std::wstring&, const std::wstring&)> accept) {
  return AnyView(CreateRegistryValueValidator(key, name, expected, accept, kView64),
                 CreateRegistryValueValidator(key, name, expected, accept, kView32));
}

std::unique_ptr<Validator> CreateAnyPlatformRegistryValueValidator(const std::wstring& key, const std::wstring& name,
                                                                   std::uint32_t expected) {
  return AnyView(CreateRegistryValueValidator(key, name, expected, kView64),
                 CreateRegistryValueValidator(key, name, expected, kView32));
}

}  // namespace DedIzeriz::Diagnostics
