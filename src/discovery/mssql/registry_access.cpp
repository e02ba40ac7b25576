/*
 * Reads the registry in layers. The lowest opens a key for each call and returns errors; the
 * facade above it fixes the root and view, turns those errors into exceptions that carry the path,
 * and hands the raw data to a factory. The factory turns each kind of data into a collection of
 * text values, which patterns then search. Callers ask whether a key and value exist before
 * reading, since absence is a plain false there but an error in a read.
 */
#include "discovery/mssql/registry_access.h"

#include "core/registry/registry_errors.h"
#include "core/registry/registry_functions.h"
#include "core/registry/win_reg_key.h"

namespace MSSQLServerDetection {
namespace {

// Holds no state: root, path and view come with each call, and the key handle is released when the
// call returns.
class RegistryApiImpl : public RegistryApi {
 public:
  Common::Error ReadMultiString(Platform::HKEY root, const std::wstring& path, const std::wstring& name, int view,
                                std::vector<std::wstring>& value) override {
    return Read(root, path, name, view, value);
  }
  Common::Error ReadString(Platform::HKEY root, const std::wstring& path, const std::wstring& name, int view,
                           std::wstring& value) override {
    return Read(root, path, name, view, value);
  }
  Common::Error ReadDword(Platform::HKEY root, const std::wstring& path, const std::wstring& name, int view,
                          std::uint32_t& value) override {
    return Read(root, path, name, view, value);
  }
  Common::Error KeyExists(Platform::HKEY root, const std::wstring& path, int view, bool& exists) override {
    // Set first, so that each early return leaves a definite false behind.
    exists = false;
    std::unique_ptr<Common::WinRegKey> key;
    Common::Error error = Common::OpenRegKey(key, root, path.c_str(), true, view);
    // A missing key is a valid answer, so the error is dropped. Other failures are returned, with
    // exists still false.
    if (error.GetCode() == Common::kRegistrySubkeyNotFound) return {};
    exists = !error.IsSet();
    return error;
  }
  Common::Error ValueExists(Platform::HKEY root, const std::wstring& path, const std::wstring& name, int view,
                            bool& exists) override {
    exists = false;
    std::unique_ptr<Common::WinRegKey> key;
    // Without the key the value cannot exist either, so that case also returns false with no
    // error.
    if (Common::Error error = Common::OpenRegKey(key, root, path.c_str(), true, view); error.IsSet())
      return error.GetCode() == Common::kRegistrySubkeyNotFound ? Common::Error() : error;
    std::unique_ptr<Common::RegValue> value;
    // Opens the value without converting its data, so the caller need not say which kind it
    // expects.
    Common::Error error = key->OpenValue(name, value);
    if (error.GetCode() == Common::kRegistryValueNotFound) return {};
    exists = !error.IsSet();
    return error;
  }

 private:
  // Shared by the three typed reads; the type of the output argument decides how the data is read.
  // Unlike the existence checks, it passes a missing key or value on as an error.
  template <class T>
  static Common::Error Read(Platform::HKEY root, const std::wstring& path, const std::wstring& name, int view,
                            T& value) {
    std::unique_ptr<Common::WinRegKey> key;
    if (Common::Error error = Common::OpenRegKey(key, root, path.c_str(), true, view); error.IsSet()) return error;
    return Common::RegistryReadValue(*key, name, value);
  }
};

class RegistryValueImpl : public RegistryValue {
 public:
  explicit RegistryValueImpl(std::wstring text) : text_(std::move(text)) {}
  std::wstring ToString() const override { return text_; }

 private:
  std::wstring text_;
};

// Wraps all the strings up front in shared pointers, so a value returned by Find stays usable
// after the collection is gone.
class RegistryValuesImpl : public Collection<RegistryValuePtr> {
 public:
  explicit RegistryValuesImpl(const std::vector<std::wstring>& texts) {
    for (const auto& text : texts) values_.push_back(std::make_shared<RegistryValueImpl>(text));
  }
  // Offers values in stored order and stops at the first match. Patterns with side effects
  // therefore see only the values up to that one.
  RegistryValuePtr Find(Pattern<RegistryValuePtr>& pattern) override {
    for (const auto& value : values_) {
      if (pattern.IsMatched(value)) return value;
    }
    return nullptr;
  }

 private:
  std::vector<RegistryValuePtr> values_;
};

// The overloads chain into the list one: the number 1 becomes the text "1", then a list holding
// that one string. An empty string still makes one value, whereas an empty list makes a collection
// in which Find always returns null.
class RegistryValuesFactoryImpl : public RegistryValuesFactory {
 public:
  std::unique_ptr<Collection<RegistryValuePtr>> Create(std::uint32_t number) const override {
    return Create(std::to_wstring(number));
  }
  std::unique_ptr<Collection<RegistryValuePtr>> Create(const std::wstring& text) const override {
    // Naming the vector type picks the list overload.
    return Create(std::vector<std::wstring>{text});
  }
  std::unique_ptr<Collection<RegistryValuePtr>> Create(const std::vector<std::wstring>& texts) const override {
    return std::make_unique<RegistryValuesImpl>(texts);
  }
};

class RegistryImpl : public Registry {
 public:
  RegistryImpl(std::shared_ptr<RegistryApi> api, Platform::HKEY root, int view,
               std::shared_ptr<RegistryValuesFactory> factory)
      : api_(std::move(api)), root_(root), view_(view), factory_(std::move(factory)) {
    // The members are tested rather than the parameters, which have already been moved from.
    if (!api_ || !factory_) ThrowBadCollaborator(COMMON_ERROR_LOCATION);
  }

  std::unique_ptr<Collection<RegistryValuePtr>> GetValue(const std::wstring& path, const std::wstring& name,
                                                         RegistryValueKind kind) override {
    // Each case checks the read before calling the factory, so a failed read raises instead of
    // turning the initial zero or empty value into a result.
    switch (kind) {
      case Dword: {
        std::uint32_t number = 0;
        Check(api_->ReadDword(root_, path, name, view_, number), path + L"\\" + name);
        return factory_->Create(number);
      }
      case MultiString: {
        std::vector<std::wstring> texts;
        Check(api_->ReadMultiString(root_, path, name, view_, texts), path + L"\\" + name);
        return factory_->Create(texts);
      }
      case String: {
        std::wstring text;
        Check(api_->ReadString(root_, path, name, view_, text), path + L"\\" + name);
        return factory_->Create(text);
      }
    }
    // Reached only by a number cast to the enum that is none of the three kinds.
    ThrowBadCollaborator(COMMON_ERROR_LOCATION);
  }
  bool DoesKeyExist(const std::wstring& path) override {
    bool exists = false;
    // Must come before the return: on a failure exists is false too, and the caller would take the
    // key for absent.
    Check(api_->KeyExists(root_, path, view_, exists), path);
    return exists;
  }
  bool DoesValueExist(const std::wstring& path, const std::wstring& name) override {
    bool exists = false;
    Check(api_->ValueExists(root_, path, name, view_, exists), path + L"\\" + name);
    return exists;
  }

 private:
  // Does nothing for an unset error. Otherwise it raises with the failure as cause, naming the key
  // alone for key checks and key\name for calls about a value.
  static void Check(const Common::Error& failure, const std::wstring& keyPath) {
    if (!failure.IsSet()) return;
    const std::wstring text = L"Failed to read or write the registry value. Key path: " + keyPath;
    Common::Error error(COMMON_ERROR_LOCATION, kRegistryAccessFailed, text.c_str());
    error.SetCause(failure);
    throw error;
  }

  std::shared_ptr<RegistryApi> api_;
  Platform::HKEY root_;
  int view_;
  std::shared_ptr<RegistryValuesFactory> factory_;
};

}  // namespace

// Takes the location as an argument so that the error names the place that refused the
// collaborator, not this helper.
void ThrowBadCollaborator(Common::ErrorLocation location) { throw Common::Error::FromCode(location, kBadCollaborator); }

std::shared_ptr<RegistryApi> CreateRegistryApi() { return std::make_shared<RegistryApiImpl>(); }

std::shared_ptr<RegistryValuesFactory> CreateRegistryValuesFactory() {
  return std::make_shared<RegistryValuesFactoryImpl>();
}

std::shared_ptr<Registry> CreateRegistry(std::shared_ptr<RegistryApi> api, Platform::HKEY root, int view,
                                         std::shared_ptr<RegistryValuesFactory> factory) {
  return std::make_shared<RegistryImpl>(std::move(api), root, view, std::move(factory));
}

}  // namespace MSSQLServerDetection
