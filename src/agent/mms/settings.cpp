/*
 * Keeps one process-wide list of accessors behind a lock and answers reads by asking them in turn.
 * Initialize fills the list with the registry accessor, GetValue normalises the path and walks the
 * list, and Deinitialize empties it. Reads are valid only between those two calls. The registry
 * accessor splits each path into a key and a value name before touching the registry.
 */
#include "agent/mms/settings.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "core/error/error_kind.h"
#include "core/error/safe_assert.h"
#include "core/i18n/catalog.h"
#include "core/registry/registry_functions.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "logging/record/log.h"

namespace Settings {
namespace {

constexpr char kChannel[] = "settings";
constexpr Common::ErrorKind kTagPathKind{true, "W", "$module"};

struct Library {
  std::mutex lock;
  bool initialized = false;
  std::vector<std::shared_ptr<ConstAccessor>> accessors;
  std::shared_ptr<RegistryAccessor> registry;
};

Library& State() {
  static Library library;
  return library;
}

}  // namespace

namespace Detail {

// Splits at the last "/": "A/B/C" gives key "A\B" and name "C". "C", "/C" and "A/" are refused
// because one half is empty. The outputs are assigned only on success.
Common::Error ParseRegistryFormat(const std::string& path, std::wstring& keyPath, std::wstring& valueName) {
  const std::size_t last = path.rfind('/');
  std::string key = last == std::string::npos ? std::string() : path.substr(0, last);
  std::replace(key.begin(), key.end(), '/', '\\');
  const std::string name = last == std::string::npos ? path : path.substr(last + 1);
  if (key.empty() || name.empty()) {
    const std::wstring text =
        Common::Format(Common::GetLocalizedString(Common::Msg::SettingsTagPathWrong), Common::Utf8ToWString(path));
    return kTagPathKind.Make(COMMON_ERROR_LOCATION, kWrongTagPath, {text});
  }
  keyPath = Common::Utf8ToWString(key);
  valueName = Common::Utf8ToWString(name);
  return {};
}

}  // namespace Detail

Common::Error RegistryAccessor::Get(const std::string& path, std::wstring& value) {
  std::wstring key;
  std::wstring name;
  Common::Error error = Detail::ParseRegistryFormat(path, key, name);
  if (error.GetCode() != 0) return error;
  return Common::RegistryReadValue(Platform::HKEY_LOCAL_MACHINE, key, name, value);
}

Common::Error RegistryAccessor::Set(const std::string& path, const std::wstring& value) {
  std::wstring key;
  std::wstring name;
  Common::Error error = Detail::ParseRegistryFormat(path, key, name);
  if (error.GetCode() != 0) return error;
  return Common::RegistryWriteValue(Platform::HKEY_LOCAL_MACHINE, key, name, Common::RegValueData(value));
}

std::uint32_t ScopedInitializer::Initialize() {
  Library& library = State();
  std::lock_guard<std::mutex> guard(library.lock);
  // A second initialisation without Deinitialize in between trips this check; initialisations do
  // not nest.
  Common::CheckSafeAssert(!library.initialized, "Settings already initialized!", __FILE__, __LINE__);
  library.registry = std::make_shared<RegistryAccessor>();
  library.accessors.push_back(library.registry);
  library.initialized = true;
  result_ = {};
  return 0;
}

// The initializer has no destructor that undoes its work, so the library stays initialised after
// this returns, until Deinitialize is called.
void EnsureInitialized() {
  ScopedInitializer initializer;
  if (initializer.Initialize() != 0) throw initializer.Result();
}

void Deinitialize() {
  Library& library = State();
  // Declared outside the locked block so that the accessors are destroyed after the lock is
  // released. The swap moves the references here, and this list then holds the library's last one
  // to the registry accessor.
  std::vector<std::shared_ptr<ConstAccessor>> released;
  {
    std::lock_guard<std::mutex> guard(library.lock);
    released.swap(library.accessors);
    library.registry.reset();
    library.initialized = false;
  }
}

std::uint32_t GetValue(const std::string& path, std::wstring& value, Common::Error& holder) {
  std::string normalized = path;
  // ParseRegistryFormat splits at "/" only, so a path written with backslashes would otherwise be
  // refused for lacking a key.
  std::replace(normalized.begin(), normalized.end(), '\\', '/');
  Library& library = State();
  // Held through the accessor calls and the logging, so an accessor must not call back into this
  // library.
  std::lock_guard<std::mutex> guard(library.lock);
  Common::CheckSafeAssert(library.initialized, "Settings not initialized!", __FILE__, __LINE__);
  holder = {};
  for (std::size_t index = 0; index < library.accessors.size(); ++index) {
    ConstAccessor& accessor = *library.accessors[index];
    Common::Error error = accessor.Get(normalized, value);
    if (error.GetCode() == 0) {
      Logging::LogString(Logging::INFORMATION, kChannel,
                         "[" + std::string(accessor.Name()) + "::Get] path: '" + normalized + "' value: '" +
                             Common::WideToUtf8String(value) + "'");
      return 0;
    }
    const bool last = index + 1 == library.accessors.size();
    // A failure counts as an error only at the last accessor; before that, a later one may still
    // answer.
    Logging::LogString(last ? Logging::ERROR_TRACE : Logging::DEBUG_TRACE, kChannel,
                       "[Error] path: '" + normalized + "' error: " + Common::WideToUtf8String(error.GetText()));
    if (last) {
      holder = error;
      return error.GetCode();
    }
  }
  return 0;
}

bool TryGetValue(const std::string& path, std::wstring& value) {
  // GetValue hands its argument straight to the accessors, so a copy keeps the caller's value
  // intact if one changes it and then fails.
  std::wstring read = value;
  Common::Error holder;
  if (GetValue(path, read, holder) != 0) return false;
  value = read;
  return true;
}

}  // namespace Settings
