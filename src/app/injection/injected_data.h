#pragma once

// The settings that the download portal injects into the installer file,
// and their reading from one of four sources:
//   0  the running program's own file
//   1, 2  the file at a given path, in the marker form (marker_block.h)
//   3  the registry value "Registration" of
//      HKEY_LOCAL_MACHINE\Software\Quorbel\InjectedData\Settings
// A block text is a list of "~"-separated segments, each the URL-safe
// Base64 of one entry "key=value"; a bare value is the registration address
// when it is the first entry stored. The first value of a repeated key wins;
// a segment that does not decode is ignored.

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/error/error.h"

namespace Injection {

inline constexpr char kRegistrationAddressKey[] = "registration_address";

class InjectedData {
 public:
  explicit InjectedData(const std::string& text);
  virtual ~InjectedData() = default;
  InjectedData(const InjectedData&) = delete;
  InjectedData& operator=(const InjectedData&) = delete;

  // The value, or an empty text when the key is absent.
  std::string GetValue(const std::string& key) const;
  // The injected registration address when it is an https URL with a host;
  // anything else is ignored (and logged), giving an empty text.
  std::string GetRegistrationAddress() const;
  const std::unordered_map<std::string, std::string>& Values() const noexcept { return values_; }

 private:
  std::unordered_map<std::string, std::string> values_;
};

struct InjectedDataResult {
  std::shared_ptr<InjectedData> data;  // never empty
  Common::Error error;                 // empty when a block was read
};

// Never raises for a missing or unreadable block: the error comes back next
// to empty data.
InjectedDataResult GetInjectedData(int kind, const std::optional<std::string>& path);

}  // namespace Injection
