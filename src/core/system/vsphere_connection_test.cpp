/*
 * Opens vSphere connections through a factory that can be replaced at run time. CheckConnection
 * goes through CreateVixConnection, which calls whatever factory SetVixConnectionFactory installed
 * last, or NoClient by default. The factory is shared by the process and guarded by a mutex.
 */
#include "core/system/vsphere_connection_test.h"

#include <mutex>

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "core/strings/text_conversion.h"

namespace VirtualWareRaw {
namespace {

constexpr std::uint32_t kNotImplemented = 0x530062;

std::unique_ptr<VixConnection> NoClient(const std::string&, const std::wstring&, const std::wstring&, int, int) {
  throw Common::Error(COMMON_ERROR_LOCATION, kNotImplemented,
                      Common::GetLocalizedString(Common::Msg::VSphereClientNotAvailable));
}

struct FactoryState {
  std::mutex mutex;
  VixConnectionFactory factory = &NoClient;
};
FactoryState& State() {
  static FactoryState state;
  return state;
}

}  // namespace

VixConnectionFactory SetVixConnectionFactory(VixConnectionFactory factory) {
  FactoryState& state = State();
  std::lock_guard lock(state.mutex);
  // Keeps the stored factory callable, so CreateVixConnection needs no check for an empty one.
  if (!factory) factory = &NoClient;
  return std::exchange(state.factory, std::move(factory));
}

std::unique_ptr<VixConnection> CreateVixConnection(const std::string& host, const std::wstring& user,
                                                   const std::wstring& password, int timeout, int keepAlive) {
  VixConnectionFactory factory;
  {
    FactoryState& state = State();
    std::lock_guard lock(state.mutex);
    // Copied under the lock but called after its release, so a slow log-in does not block other
    // threads and a factory may itself install another.
    factory = state.factory;
  }
  return factory(host, user, password, timeout, keepAlive);
}

Common::Error CheckConnection(const std::wstring& host, const std::wstring& user, const std::wstring& password) {
  try {
    // Dropping the connection inside the try block ends the session at once; only Common::Error
    // becomes a return value, other exceptions pass through.
    CreateVixConnection(Common::WideToNarrow(host), user, password, 0, 0).reset();
  } catch (const Common::Error& error) {
    return error;
  }
  return {};
}

}  // namespace VirtualWareRaw
