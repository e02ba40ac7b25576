#pragma once

// The errors and progress lines of the disk and controller work: catalog
// texts with their arguments filled in.

#include <cstdint>
#include <string>

#include "core/error/error.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "vsphere/connection/calls/call_error.h"
#include "vsphere/connection/vix_error_codes.h"

namespace VirtualWareRaw {

// A refused new or changed disk shares its code with a bus held by a
// controller of another model.
inline constexpr std::uint32_t kCreateHardDiskErrorCode = kBusTypeErrorCode;

template <class... Args>
Common::Error DiskWorkError(const Common::ErrorLocation& location, std::uint32_t code, Common::MessageKey message,
                            const Args&... args) {
  const std::wstring text = Common::Format(std::wstring(Common::GetLocalizedString(message)), args...);
  return Common::Error(location, code, text.c_str());
}

// 0x53007E "Failed to create the hard disk." with the refusal as cause.
CallError CreateHardDiskRefused();

// A progress line of the disk work (level 2, event 73).
void TraceDiskStep(const std::wstring& text);

template <class... Args>
void TraceDiskStep(Common::MessageKey message, const Args&... args) {
  TraceDiskStep(Common::Format(std::wstring(Common::GetLocalizedString(message)), args...));
}

}  // namespace VirtualWareRaw
