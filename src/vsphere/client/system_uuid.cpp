/*
 * Finds the UUID of the machine the program runs on and keeps its text for the process.
 * GetSystemUuid asks the firmware table first and WMI only when that fails; both readers report
 * failure as a returned error that wraps the cause. GetSelfUuidText turns the result into
 * lower-case text under a lock and answers later calls from the kept copy.
 */
#include "vsphere/client/system_uuid.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>

#include "core/error/trace.h"
#include "core/i18n/catalog.h"
#include "core/strings/text_conversion.h"
#include "core/system/smbios.h"
#include "core/system/wmi.h"
#include "vsphere/connection/vix_error_codes.h"

namespace VirtualWareRaw {
namespace {

struct SelfUuid {
  std::mutex lock;
  std::optional<std::string> text;
};

SelfUuid& KeptSelfUuid() {
  static SelfUuid kept;
  return kept;
}

}  // namespace

Common::Guid SwapGuidByteOrder(const Common::Guid& uuid) {
  Common::Guid swapped = uuid;
  // Moves each byte to its mirrored place: 0x11223344 becomes 0x44332211. Swapping twice gives the
  // original back.
  swapped.Data1 = ((uuid.Data1 & 0xFFu) << 24) | ((uuid.Data1 & 0xFF00u) << 8) | ((uuid.Data1 >> 8) & 0xFF00u) |
                  (uuid.Data1 >> 24);
  // The shift is done in int, so 0x5566 gives 0x556655 before the cast cuts it to 0x6655.
  swapped.Data2 = static_cast<std::uint16_t>((uuid.Data2 << 8) | (uuid.Data2 >> 8));
  swapped.Data3 = static_cast<std::uint16_t>((uuid.Data3 << 8) | (uuid.Data3 >> 8));
  return swapped;
}

Common::Error GetBiosUuidFromFirmwareTable(Common::Guid& uuid) {
  SMBIOS::Table table;
  Common::Error error = SMBIOS::LoadTable(table);
  if (!error.IsSet()) error = SMBIOS::GetBiosGuid(table, uuid);
  if (!error.IsSet()) return {};
  return Common::Error(COMMON_ERROR_LOCATION, kFirmwareUuidErrorCode,
                       Common::GetLocalizedString(Common::Msg::VsphereBiosUuidFirmwareFailed))
      .SetCause(error);
}

Common::Error GetBiosUuidFromWmi(Common::Guid& uuid) {
  try {
    Windows::WbemServicesRef services;
    const Common::Error connected = Windows::InitializeWMIServiceProvider(
        L"", L"", L"", L"root\\cimv2", services, Windows::kRpcAuthnLevelCall, Windows::kRpcImpLevelImpersonate);
    // Thrown only as far as the catch below, so a failed connection and a failed property read get
    // the same wrapping error.
    if (connected.IsSet()) throw connected;
    Windows::WMIClass products(services, L"Win32_ComputerSystemProduct");
    const std::unique_ptr<Windows::WmiIterator> instances = products.GetInstances();
    std::shared_ptr<Platform::WbemObject> product;
    // An empty error counts as success, so GetSystemUuid then returns its GUID without tracing
    // anything.
    if (instances == nullptr || !instances->Next(product)) return {};
    std::optional<std::wstring> text;
    const Common::Error read = Windows::WmiInstance(product).GetProperty(L"UUID", text);
    if (read.IsSet()) throw read;
    if (!text) return {};
    const std::unique_ptr<char[]> narrow(Common::WideToAsciiArray(text->c_str(), text->size()));
    Common::Guid parsed;
    // Parsing goes into a separate GUID, so text that does not parse cannot leave the caller's
    // value half written.
    if (narrow != nullptr && parsed.Parse(narrow.get())) uuid = SwapGuidByteOrder(parsed);
    return {};
  } catch (const Common::Error& error) {
    return Common::Error(COMMON_ERROR_LOCATION, kWmiUuidErrorCode,
                         Common::GetLocalizedString(Common::Msg::VsphereBiosUuidWmiFailed))
        .SetCause(error);
  }
}

Common::Guid GetSystemUuid() {
  Common::Guid uuid;
  const Common::Error firmware = GetBiosUuidFromFirmwareTable(uuid);
  if (!firmware.IsSet()) return uuid;
  const Common::Error wmi = GetBiosUuidFromWmi(uuid);
  if (!wmi.IsSet()) return uuid;
  // Reached only when both sources failed; a firmware error that WMI made up for is not traced.
  Common::TraceText(Common::TRACE_LEVEL_ERROR, wmi);
  Common::TraceText(Common::TRACE_LEVEL_ERROR, firmware);
  return Common::Guid();
}

std::string GetSelfUuidText() {
  SelfUuid& kept = KeptSelfUuid();
  // Held during the read as well, so threads that ask at the same time wait for one read instead
  // of each starting their own.
  std::lock_guard<std::mutex> hold(kept.lock);
  if (!kept.text) {
    std::string text = GetSystemUuid().ToString();
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The text is kept whatever the outcome: after a double failure the zero GUID's text is the
    // answer until ForgetSelfUuidForTesting clears it.
    kept.text = std::move(text);
  }
  return *kept.text;
}

void ForgetSelfUuidForTesting() {
  SelfUuid& kept = KeptSelfUuid();
  std::lock_guard<std::mutex> hold(kept.lock);
  kept.text.reset();
}

}  // namespace VirtualWareRaw
